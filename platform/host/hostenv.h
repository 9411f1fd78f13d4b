// Small host look-ups shared by the platform files: environment, home and
// XDG directories, whole-file reads by host path.
#pragma once
#include <cstddef>
#include <string>

namespace platform {

// The variable's value, "" when unset.
std::string hostenv(const char* name);
// $HOME, else the password database's home directory, else "/".
std::string homedir();
// $VAR when it is an absolute path, else home + "/" + fallback.
std::string xdgdir(const char* var, const char* fallback);
// Read a host file whole: 0, or the errno value of the failure.
int readhostfile(const std::string& hostpath, std::string& bytes);
// Everything left to read on fd, appended to bytes: 0, the errno value of a
// failed read, or -1 as soon as bytes would hold more than limit. wholeread:
// fd is a file its writers replace whole (or a /proc line the kernel hands
// whole), so a read short of what was asked is its end.
int readtoend(int fd, std::size_t limit, std::string& bytes, bool wholeread = false);
// Make a directory and its parents (mode 0755 before umask): 0 or errno.
int makedirs(const std::string& hostpath);

}  // namespace platform
