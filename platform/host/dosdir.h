// DOS directory services on the host: change-directory test, make directory,
// and replacing a file whole without ever leaving a half-written one.
#pragma once
#include <string>

namespace platform {

// True when the DOS path names an existing directory (what a successful
// "change directory" to it proves).
bool dosdirexists(const std::string& dospath);
// The host directory a DOS directory path names or would name once made, as
// an absolute path to show the user ("" when it can have none: an unmapped
// drive, a file in the way). Nothing is made.
std::string doshostdirectory(const std::string& dospath);
// Make the directory and every missing parent (plandirectory, dosfile.h,
// tells which host directory that is). "" on success, else the reason with
// the host path.
std::string dosmakedirs(const std::string& dospath);

// Remove the file the DOS path names (never a directory; a link itself, not
// what it points to): false when there is none or it cannot be removed.
bool dosremovefile(const std::string& dospath);
// The same for the host path of an entry a search found (findentry::hostpath),
// not looked up again: unlink removes no directory either.
bool removefoundfile(const std::string& hostpath);

// Replace the file's whole content: writewholefile, or (secret) writesecretfile
// (dosfile.h). A read-only file is refused; a fault names the reason.
void dosreplacefile(const std::string& dospath, const std::string& bytes, bool secret = false);

}  // namespace platform
