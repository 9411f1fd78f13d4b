// Small host look-ups shared by the platform files: environment, home and
// XDG directories, whole-file reads by host path.
#pragma once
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
// Make a directory and its parents (mode 0755 before umask): 0 or errno.
int makedirs(const std::string& hostpath);

}  // namespace platform
