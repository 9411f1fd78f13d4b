/*
 * Serves DOS directory and file requests by translating the DOS path to a host path and acting on
 * that. Paths that may not exist yet go through plandirectory, existing ones through resolvepath.
 * The missing part of a planned path is put in lower case both when shown and when made, so the
 * two agree.
 */
#include "platform/host/dosdir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/dirlisting.h"
#include "platform/host/dosfile.h"
#include "platform/host/fault.h"
#include "platform/host/hostenv.h"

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

std::string doshostdirectory(const std::string& dospath) {
  std::string host;
  if (!plandirectory(dospath, host)) return std::string();
  host = lowercasemissing(host);
  // Cleared so that the result is the current directory itself, without "/." at its end.
  if (host == ".") host.clear();
  if (!host.empty() && host[0] == '/') return host;
  char here[4096];
  if (::getcwd(here, sizeof here) == nullptr) return host;
  const std::string cwd = here;
  if (host.empty()) return cwd;
  return cwd == "/" ? "/" + host : cwd + "/" + host;
}

std::string dosmakedirs(const std::string& dospath) {
  std::string host, why = "path not found";
  if (!plandirectory(dospath, host, &why)) return why;
  if (hostdirectory(host)) return host + ": " + std::strerror(EEXIST);
  const int err = makedirs(lowercasemissing(host));
  if (err != 0) return host + ": " + std::strerror(err);
  return std::string();
}

bool dosremovefile(const std::string& dospath) {
  std::string host;
  struct stat st {};
  // lstat sees a link to a directory as a link, so it passes this test and the link is removed.
  if (!resolvepath(dospath, host) || ::lstat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
    return false;
  return removefoundfile(host);
}

bool removefoundfile(const std::string& hostpath) {
  // Taken before the unlink and handed back on success and failure alike; the flag is false once
  // the name is gone.
  const direntrychange change = direntrychanging(hostpath);
  const bool gone = ::unlink(hostpath.c_str()) == 0;
  direntrychanged(change, !gone);
  return gone;
}

void dosreplacefile(const std::string& dospath, const std::string& bytes, bool secret) {
  if (secret)
    writesecretfile(dospath, bytes);
  else
    writewholefile(dospath, bytes);
}

}  // namespace platform
