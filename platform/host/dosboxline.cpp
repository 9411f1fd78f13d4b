/*
 * Opens the loopback port a DOS door dials, tells whose connection came in, and finds the programs
 * and directories needed to start the door. makeloopbacklisten gives the channel its listening
 * socket only once /dev/null is open too. samelocaluser judges a connected socket by finding its
 * two addresses in the kernel's table. The look-ups keep no state between calls.
 */
#include "platform/host/dosboxline.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/hostenv.h"

namespace platform {

namespace {

bool refuse(std::string& why, const std::string& what) {
  why = what + ": " + std::strerror(errno);
  return false;
}

// An IPv6 socket answers these calls too, its address cut to len, so the family is tested before
// the IPv4 fields are used.
bool address(int fd, bool peer, sockaddr_in& a) {
  socklen_t len = sizeof a;
  sockaddr* sa = reinterpret_cast<sockaddr*>(&a);
  const int r = peer ? ::getpeername(fd, sa, &len) : ::getsockname(fd, sa, &len);
  return r == 0 && a.sin_family == AF_INET;
}

}  // namespace

bool makeloopbacklisten(doorchannel& c, int& port, std::string& why) {
  const int fd = listenloopback(SOCK_NONBLOCK, 4, port, why);
  if (fd < 0) return false;
  // DOSBox talks on the port only: its standard input leads nowhere.
  c.doorfd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (c.doorfd < 0) {
    // The reason is taken first, as close may change errno.
    refuse(why, "/dev/null");
    ::close(fd);
    return false;
  }
  c.doorfdnumber = 0;
  c.listenfd = fd;
  c.ownuseronly = true;
  // Built by count, since a string made from the literal "\0" would be empty.
  c.greeting = std::string(1, '\0');
  return true;
}

bool samelocaluser(int fd) {
  sockaddr_in ours{}, theirs{};
  if (!address(fd, false, ours) || !address(fd, true, theirs)) return false;
  // The other end's socket is the line whose local address is the peer's and
  // whose remote one is ours; the kernel prints addresses as the raw 32-bit
  // value and ports in host order. The uid is the eighth field of the line.
  std::string table;
  if (readhostfile("/proc/net/tcp", table) != 0) return false;
  char pair[64];
  std::snprintf(pair, sizeof pair, " %08X:%04X %08X:%04X ", theirs.sin_addr.s_addr,
                ntohs(theirs.sin_port), ours.sin_addr.s_addr, ntohs(ours.sin_port));
  const std::size_t at = table.find(pair);
  if (at == std::string::npos) return false;
  unsigned long uid = 0;
  if (std::sscanf(table.c_str() + at + std::strlen(pair), "%*X %*X:%*X %*X:%*X %*X %lu", &uid) != 1)
    return false;
  return uid == ::getuid();
}

bool findprogram(const std::string& name, std::string& path) {
  if (name.empty()) return false;
  if (name.find('/') != std::string::npos) {
    path = name;
    return ::access(name.c_str(), X_OK) == 0;
  }
  const std::string dirs =
      hostenv("PATH").empty() ? "/usr/local/bin:/usr/bin:/bin" : hostenv("PATH");
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = dirs.find(':', start);
    // At the last entry colon is npos and the count runs past the end, where substr stops. In
    // "/bin::/usr/bin" the middle entry is empty and means the current directory.
    std::string dir = dirs.substr(start, colon - start);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      path = candidate;
      return true;
    }
    if (colon == std::string::npos) return false;
    start = colon + 1;
  }
}

std::string programdirectory() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  std::string path(buf, static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  // "/opt/x/prog" gives "/opt/x", but "/prog" gives "/", since an empty string would mean unknown.
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

bool directorypath(int dirfd, std::string& path) {
  if (dirfd < 0) {
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf) == nullptr) return false;
    path = buf;
    return true;
  }
  char link[64], buf[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
  const ssize_t n = ::readlink(link, buf, sizeof buf - 1);
  // A pipe reads as "pipe:[7]", which is no path. readlink adds no terminator, so n sets the
  // length.
  if (n <= 0 || buf[0] != '/') return false;
  path.assign(buf, static_cast<std::size_t>(n));
  return true;
}

bool canonicaldirectory(const std::string& dir, std::string& path) {
  char* real = ::realpath(dir.c_str(), nullptr);
  if (real == nullptr) return false;
  path = real;
  std::free(real);
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void sethostenv(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

}  // namespace platform
