/*
 * Finds the directory where a node and its watchers meet, checks who owns it and who can write it,
 * and handles the names, status files and sockets inside. One private check, untrusted(), serves
 * both sides: the node's side hands it an lstat() result and may create the directory first, the
 * watchers' side a stat() result, so only the latter accepts a link. Nothing is remembered between
 * calls. Failures come back as a reason in text, an errno value, or false or -1, depending on the
 * function.
 */
#include "platform/watch/consoledir.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/host/hostenv.h"
#include "platform/host/settings.h"

namespace platform {

namespace {

std::string currentdir() {
  char buf[4096];
  // A path that does not fit the buffer, or a directory that was removed, gives ".", which still
  // works for relative use.
  return ::getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string(".");
}

// The trust rule on a look at dir.
std::string untrusted(const std::string& dir, const struct stat& st) {
  if (!S_ISDIR(st.st_mode)) return dir + ": not a directory";
  if (!trusteduid(st.st_uid))
    return dir + ": owned by another user (uid " + std::to_string(st.st_uid) + ")";
  // The sticky bit earns no exception: 01777 is refused like 0777, while 0755 has neither write
  // bit and passes.
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return dir + ": others can write it";
  return std::string();
}

}  // namespace

std::string consoledir() {
  const std::string& configured = settings().consoledir;
  return configured.empty() ? currentdir() : configured;
}

std::string prepareconsoledir(const std::string& dir) {
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) {
    if (errno != ENOENT) return dir + ": " + std::strerror(errno);
    const auto slash = dir.find_last_of('/');
    // A bare name or one directly under "/" has no parent to make; "run/user/x" first makes
    // "run/user".
    if (slash != std::string::npos && slash > 0) {
      const int err = makedirs(dir.substr(0, slash));
      if (err != 0) return dir + ": " + std::strerror(err);
    }
    // Only the node's user may reach the sockets inside.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
      return dir + ": " + std::strerror(errno);
    // Another process may have made the directory in between (EEXIST), so whatever is there now is
    // looked at again and judged like an old one.
    if (::lstat(dir.c_str(), &st) != 0) return dir + ": " + std::strerror(errno);
  }
  // A directory (not a link) as lstat found it is what stat would find.
  return untrusted(dir, st);
}

bool trusteduid(unsigned uid) { return uid == ::geteuid() || uid == 0; }

std::string untrusteddir(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return dir + ": " + std::strerror(errno);
  return untrusted(dir, st);
}

bool peeruid(int fd, unsigned& uid, long& pid) {
  ucred cred{};
  socklen_t length = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
  uid = cred.uid;
  pid = cred.pid;
  return true;
}

int readstatusfile(const std::string& path, std::string& text, std::string& why) {
  // The checks below use fstat() on this descriptor, so the file they judge is the one read, even
  // if the name is replaced meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    why = path + (err == ELOOP ? std::string(": a link") : ": " + std::string(std::strerror(err)));
    return err;
  }
  struct stat st {};
  int err = 0;
  if (::fstat(fd, &st) != 0) {
    err = errno;
    why = path + ": " + std::strerror(err);
  } else if (!S_ISREG(st.st_mode)) {
    err = EINVAL;
    why = path + ": not a regular file";
  } else if (!trusteduid(st.st_uid)) {
    err = EPERM;
    why = path + ": owned by another user (uid " + std::to_string(st.st_uid) + ")";
  } else {
    text.clear();
    // Its writers replace it whole: the first short read is its end.
    err = readtoend(fd, kStatusMax, text, true);
    if (err != 0)
      why = path + (err < 0 ? std::string(": too long") : ": " + std::string(std::strerror(err)));
    if (err < 0) err = EFBIG;
  }
  ::close(fd);
  return err;
}

std::string processrun(long pid) {
  if (pid <= 0) return "";
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return "";
  // One line, which the kernel hands whole to a read with room for it.
  std::string stat;
  if (readtoend(fd, SIZE_MAX, stat, true) != 0) stat.clear();
  ::close(fd);
  // Field 22, counted after the command's closing parenthesis (the command
  // may hold blanks and parentheses itself).
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return "";
  std::size_t at = close + 1;
  // The start is the blank before field 3, and each pass moves to the blank before the next field;
  // after the pass for 21 it stands before field 22.
  for (int field = 3; field < 22; ++field) {
    at = stat.find(' ', at + 1);
    if (at == std::string::npos) return "";
  }
  const auto end = stat.find(' ', at + 1);
  return stat.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

std::string nodesocketpath(const std::string& dir, int node) {
  return dir + "/node" + std::to_string(node) + ".sock";
}

std::string nodestatuspath(const std::string& dir, int node) {
  return dir + "/node" + std::to_string(node) + ".status";
}

bool nodenumbertext(std::string_view text, int& node) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  // Five digits at most keep n within 99999, so the sum cannot overflow. Refusing "01" and "-0"
  // leaves each number one spelling, hence one socket name.
  if (digits.empty() || digits.size() > 5 || (digits.size() > 1 && digits[0] == '0') ||
      (negative && digits == "0"))
    return false;
  long n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (negative) n = -n;
  if (n < -32768 || n > 32767) return false;
  node = static_cast<int>(n);
  return true;
}

bool nodenumberof(std::string_view name, std::string_view suffix, int& node) {
  // At least one character must remain between "node" and the suffix, which also keeps the
  // unsigned subtractions below from wrapping: "node1.sock" has 10 characters, more than 4 + 5.
  if (name.size() <= 4 + suffix.size() || name.substr(0, 4) != "node" ||
      name.substr(name.size() - suffix.size()) != suffix)
    return false;
  return nodenumbertext(name.substr(4, name.size() - 4 - suffix.size()), node);
}

bool unixaddress(const std::string& path, void* sockaddrun, unsigned& length, int& dirfd) {
  sockaddr_un* a = static_cast<sockaddr_un*>(sockaddrun);
  std::memset(a, 0, sizeof *a);
  a->sun_family = AF_UNIX;
  dirfd = -1;
  std::string name = path;
  // Equal is already too long, since the closing zero byte needs room as well.
  if (name.size() >= sizeof a->sun_path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) {
      errno = ENAMETOOLONG;
      return false;
    }
    dirfd = ::open(path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0) return false;
    // With descriptor 5, "/long/dir/node1.sock" becomes "/proc/self/fd/5/node1.sock"; the slash
    // comes from the path itself.
    name = "/proc/self/fd/" + std::to_string(dirfd) + path.substr(slash);
    if (name.size() >= sizeof a->sun_path) {
      ::close(dirfd);
      dirfd = -1;
      errno = ENAMETOOLONG;
      return false;
    }
  }
  if (name.empty()) {
    errno = ENOENT;
    return false;
  }
  std::memcpy(a->sun_path, name.data(), name.size());
  // The extra byte is the closing zero that the memset() left behind the name.
  length = static_cast<unsigned>(offsetof(sockaddr_un, sun_path) + name.size() + 1);
  return true;
}

int connectunix(const std::string& path) {
  sockaddr_un a{};
  unsigned length = 0;
  int dirfd = -1;
  if (!unixaddress(path, &a, length, dirfd)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int r = -1;
  if (fd >= 0) do {
      r = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), length);
    } while (r != 0 && errno == EINTR);
  // Kept because the close() calls may overwrite errno; it also holds socket()'s error when no
  // descriptor was made.
  const int err = errno;
  if (dirfd >= 0) ::close(dirfd);
  if (r != 0) {
    if (fd >= 0) ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

}  // namespace platform
