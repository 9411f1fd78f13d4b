#include "platform/host/privatedir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/host/dirlisting.h"
#include "platform/host/dosfile.h"

namespace platform {

std::string dosmakeprivatedir(const std::string& dospath) {
  std::string host;
  if (!resolvepath(dospath, host, true)) return "path not found";
  host = lowercasemissing(host);
  const direntrychange change = direntrychanging(host, true);
  if (::mkdir(host.c_str(), 0700) != 0) return std::strerror(errno);
  direntrychanged(change, true);
  return std::string();
}

}  // namespace platform
