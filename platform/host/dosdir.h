// DOS directory services on the host: change-directory test, make directory,
// and replacing a file whole without ever leaving a half-written one.
#pragma once
#include <string>

namespace platform {

// True when the DOS path names an existing directory (what a successful
// "change directory" to it proves).
bool dosdirexists(const std::string& dospath);
// Make the directory (its parent must exist, as on DOS). "" on success, else
// the reason.
std::string dosmakedir(const std::string& dospath);

// Replace the file's whole content: writewholefile (dosfile.h). A read-only
// file is refused; a fault names the reason.
void dosreplacefile(const std::string& dospath, const std::string& bytes, bool privatefile = false);

}  // namespace platform
