#include "platform/host/dosdir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/dosfile.h"
#include "platform/host/fault.h"

namespace platform {

namespace {

bool hostdirectory(const std::string& hostpath) {
  struct stat st {};
  return ::stat(hostpath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool dosdirexists(const std::string& dospath) {
  std::string host;
  return resolvepath(dospath, host) && hostdirectory(host);
}

std::string dosmakedir(const std::string& dospath) {
  std::string host;
  if (!resolvepath(dospath, host, true)) return "path not found";
  if (::mkdir(host.c_str(), 0755) != 0) return std::strerror(errno);
  return std::string();
}

void dosreplacefile(const std::string& dospath, const std::string& bytes, bool privatefile) {
  writewholefile(dospath, bytes, privatefile);
}

}  // namespace platform
