/*
 * Checks, creates, publishes and removes files meant for their owner alone. Reasons for failure
 * come back as text, with an empty string for none. A new file is made under a scratch name and,
 * once filled, linked to its final name, so that name never shows a half-written file.
 */
#include "platform/host/ownerfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

std::string ownerfilestate(const std::string& path, bool& exists) {
  exists = false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? "" : std::strerror(errno);
  if (S_ISLNK(st.st_mode)) return "is a symbolic link";
  if (!S_ISREG(st.st_mode)) return "is not a plain file";
  if (st.st_uid != ::geteuid()) return "belongs to another user";
  // Any group or other bit refuses the file: 0640 & 077 leaves 040, while 0600 leaves 0.
  if ((st.st_mode & 077) != 0) return "can be read or written by others (chmod 600 it)";
  if ((st.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0) return "is read-only";
  exists = true;
  return "";
}

std::string makeownerfile(const std::string& path) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return std::strerror(errno);
  // The umask may have taken the owner's bits; nobody else's are wanted.
  const bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  const int err = errno;
  ::close(fd);
  return ok ? "" : std::strerror(err);
}

std::string linkownerfile(const std::string& from, const std::string& to) {
  const int ok = ::link(from.c_str(), to.c_str());
  // Saved before unlink, which may overwrite errno. link never replaces an existing target, so
  // EEXIST means another file already has the name.
  const int err = errno;
  ::unlink(from.c_str());
  if (ok == 0 || err == EEXIST) return "";
  return std::strerror(err);
}

void removeownerfile(const std::string& path) { ::unlink(path.c_str()); }

std::string scratchbeside(const std::string& path) {
  return path + ".new" + std::to_string(::getpid());
}

}  // namespace platform
