/*
 * Chooses and prepares the directory of the nodes' sockets and status files, maps node numbers to
 * file names and back, and connects to a socket by path. consoledir() only picks a path; a node
 * passes it to prepareconsoledir() before binding, while a watcher uses it as it is.
 * nodesocketpath() and nodestatuspath() must keep to the pattern nodenumberof() reads, or a
 * listing misses nodes.
 */
#include "platform/watch/consoledir.h"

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

const char* const kRunDir = "/run/tavernix";

bool writabledir(const std::string& dir) { return ::access(dir.c_str(), W_OK | X_OK) == 0; }

std::string currentdir() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string(".");
}

}  // namespace

std::string consoledir() {
  const std::string& configured = settings().consoledir;
  if (!configured.empty()) return configured;
  const std::string runtime = hostenv("XDG_RUNTIME_DIR");
  if (!runtime.empty() && runtime.front() == '/') return runtime + "/tavernix";
  struct stat st {};
  // While the directory does not exist yet, /run is tested instead, since prepareconsoledir() must
  // be able to create it there.
  if (::stat(kRunDir, &st) == 0 ? writabledir(kRunDir) : writabledir("/run")) return kRunDir;
  return currentdir();
}

std::string prepareconsoledir(const std::string& dir) {
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) {
    if (errno != ENOENT) return dir + ": " + std::strerror(errno);
    const auto slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
      const int err = makedirs(dir.substr(0, slash));
      if (err != 0) return dir + ": " + std::strerror(err);
    }
    // Only the node's user may reach the sockets inside.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
      return dir + ": " + std::strerror(errno);
    // Looks again even after EEXIST, so a directory that another process made in between goes
    // through the same type and owner checks.
    if (::lstat(dir.c_str(), &st) != 0) return dir + ": " + std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return dir + ": not a directory";
  if (st.st_uid != ::geteuid() && st.st_uid != 0) return dir + ": owned by another user";
  return std::string();
}

std::string nodesocketpath(const std::string& dir, int node) {
  return dir + "/node" + std::to_string(node) + ".sock";
}

std::string nodestatuspath(const std::string& dir, int node) {
  return dir + "/node" + std::to_string(node) + ".status";
}

int nodenumberof(const std::string& name, const std::string& suffix) {
  if (name.size() <= 4 + suffix.size() || name.compare(0, 4, "node") != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return -1;
  const std::string digits = name.substr(4, name.size() - 4 - suffix.size());
  // One spelling per number: "node01.sock" gives -1, so with a given suffix no two names mean the
  // same node. Five digits keep n at 99999 or less.
  if (digits.size() > 5 || (digits.size() > 1 && digits[0] == '0')) return -1;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

bool unixaddress(const std::string& path, void* sockaddrun, unsigned& length) {
  sockaddr_un* a = static_cast<sockaddr_un*>(sockaddrun);
  std::memset(a, 0, sizeof *a);
  a->sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof a->sun_path) return false;
  std::memcpy(a->sun_path, path.data(), path.size());
  // path.size() is below sizeof sun_path, so the memset leaves a final NUL, which the + 1 counts.
  length = static_cast<unsigned>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  return true;
}

int connectunix(const std::string& path) {
  sockaddr_un a{};
  unsigned length = 0;
  if (!unixaddress(path, &a, length)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int r;
  do {
    r = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), length);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    // close() may change errno, and asknode() reads it to tell a socket left behind (ECONNREFUSED)
    // from other failures.
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

}  // namespace platform
