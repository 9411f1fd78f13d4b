// A directory for one node's private files (drop files hold passwords).
#pragma once
#include <string>

namespace platform {

// Make the directory of the DOS path, readable by its owner only (its parent
// must exist). "" on success, else the reason.
std::string dosmakeprivatedir(const std::string& dospath);

}  // namespace platform
