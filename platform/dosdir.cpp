/*
 * Tests and creates directories and replaces whole files, each on a host path that resolvepath
 * makes from the DOS path. Replacement runs in a fixed order: check the target, fill a temporary
 * file, set its mode, flush it, then rename it over the target. Failures of a replacement raise a
 * fault, while dosmakedir hands its reason back as text.
 */
#include "platform/dosdir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dosfile.h"
#include "platform/fault.h"

namespace platform {

namespace {

bool hostdirectory(const std::string& hostpath) {
  struct stat st {};
  return ::stat(hostpath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

[[noreturn]] void cannotwrite(const std::string& host, int err) {
  TX_FAULT(faultfromerrno(err), "cannot write " + host + ": " + std::strerror(err));
}

void writeall(int fd, const std::string& bytes, const std::string& host, const std::string& temp) {
  std::size_t done = 0;
  // A write may take only part of the bytes: if 4096 of 10000 go out, the next pass starts at
  // offset 4096.
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // Saved first, as close and unlink may overwrite errno. A write of 0 bytes sets no errno, so
      // it counts as a full disk.
      const int err = put < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(temp.c_str());
      cannotwrite(host, err);
    }
    done += static_cast<std::size_t>(put);
  }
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
  std::string host;
  if (!resolvepath(dospath, host, true))
    TX_FAULT(kFaultPathNotFound, "cannot write " + dospath + ": path not found");
  if (hostdirectory(host))
    TX_FAULT(kFaultPathAccess, "cannot write " + host + ": it is a directory");
  mode_t mode = privatefile ? 0600 : 0644;  // a new file: as the umask allows
  struct stat old {};
  const bool replacing = ::stat(host.c_str(), &old) == 0;
  if (replacing) {
    mode = old.st_mode & 07777;
    // Renaming over a read-only file would succeed where writing it fails
    // (root can write anything: no write bit at all still means read-only).
    if (::access(host.c_str(), W_OK) != 0) cannotwrite(host, errno);
    if ((old.st_mode & 0222) == 0) cannotwrite(host, EACCES);
  }
  // In the target's own directory, since rename cannot cross file systems.
  const std::string temp = host + ".$$$";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY,
                        replacing ? 0600 : mode);
  if (fd < 0) cannotwrite(host, errno);
  writeall(fd, bytes, host, temp);
  int err = 0;
  // fchmod ignores the umask, so the old mode returns exactly. The fsync must precede the rename,
  // or a crash could leave the new name on missing data.
  if ((replacing && ::fchmod(fd, mode) != 0) || ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    cannotwrite(host, err);
  }
  if (std::rename(temp.c_str(), host.c_str()) != 0) {
    err = errno;
    ::unlink(temp.c_str());
    cannotwrite(host, err);
  }
}

}  // namespace platform
