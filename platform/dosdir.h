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

// Replace the file's whole content: the bytes go to a new file beside it,
// which then takes the old one's place, so on any failure the old file stays
// as it was. A new file gets mode 0644 (less the umask), or 0600 when privatefile (it holds
// passwords), a replaced one keeps its mode. Raises a fault naming the reason when the file
// cannot be written.
void dosreplacefile(const std::string& dospath, const std::string& bytes, bool privatefile = false);

}  // namespace platform
