/*
 * Opens the two connected ends over which a runner and its door exchange bytes, as a socket pair,
 * a loopback TCP connection or a pseudo-terminal. Each maker fills a doorchannel and makes only
 * the runner's end non-blocking, since readchannel relies on that to report "none" instead of
 * waiting. A door that connects by itself goes through listenfd and acceptdoor, which fills fd
 * later. A maker that fails may leave descriptors in the struct, so closechannel is due after a
 * failure too.
 */
#include "platform/host/doorchannel.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/dosboxline.h"

namespace platform {

namespace {

// Reads errno, so it must run before any other call that could change it; the constant false lets
// a maker fail in one return.
bool refuse(std::string& why, const std::string& what) {
  why = what + ": " + std::strerror(errno);
  return false;
}

bool nonblock(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// The reset to -1 makes a second close harmless: by then the number may belong to another
// descriptor.
void closefd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Bytes are handed over as they come: no coalescing delay on a loopback hop.
void nodelay(int fd) {
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  return a;
}

}  // namespace

int listenloopback(int flags, int backlog, int& port, std::string& why) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
  if (fd < 0) {
    refuse(why, "loopback socket");
    return -1;
  }
  sockaddr_in a = loopback(0);  // any free port
  socklen_t len = sizeof a;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(fd, backlog) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    refuse(why, "loopback listen");
    ::close(fd);
    return -1;
  }
  // getsockname has replaced the 0 in a with the port the kernel picked.
  port = ntohs(a.sin_port);
  return fd;
}

bool makesocketpair(doorchannel& c, int number, std::string& why) {
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
    return refuse(why, "socket pair");
  c.fd = sv[0];
  c.doorfd = sv[1];
  c.doorfdnumber = number;
  c.socket = true;
  if (!nonblock(c.fd)) return refuse(why, "socket pair");
  return true;
}

// One thread can do both sides: the kernel completes the connect against the listener's backlog of
// 1, before accept4 takes it.
bool makeloopbacktcp(doorchannel& c, int number, std::string& why) {
  int port = 0;
  const int lfd = listenloopback(0, 1, port, why);
  if (lfd < 0) return false;
  sockaddr_in a = loopback(port);
  const sockaddr* sa = reinterpret_cast<const sockaddr*>(&a);
  c.doorfd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (c.doorfd < 0 || ::connect(c.doorfd, sa, sizeof a) != 0) {
    refuse(why, "loopback connect");
    ::close(lfd);
    return false;
  }
  c.fd = ::accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  // Kept because close may overwrite the errno that refuse reports.
  const int err = errno;
  ::close(lfd);
  if (c.fd < 0) {
    errno = err;
    return refuse(why, "loopback accept");
  }
  nodelay(c.fd);
  nodelay(c.doorfd);
  c.doorfdnumber = number;
  c.socket = true;
  return true;
}

bool makepty(doorchannel& c, int rows, int cols, std::string& why) {
  c.fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (c.fd < 0) return refuse(why, "pseudo-terminal");
  if (::grantpt(c.fd) != 0 || ::unlockpt(c.fd) != 0) return refuse(why, "pseudo-terminal");
  char name[128];
  if (::ptsname_r(c.fd, name, sizeof name) != 0) return refuse(why, "pseudo-terminal name");
  // O_NOCTTY keeps the terminal from becoming the runner's own controlling terminal.
  c.doorfd = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (c.doorfd < 0) return refuse(why, name);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ::ioctl(c.doorfd, TIOCSWINSZ, &ws);
  c.terminal = true;
  if (!nonblock(c.fd)) return refuse(why, "pseudo-terminal");
  return true;
}

void closedoorend(doorchannel& c) { closefd(c.doorfd); }

void closechannel(doorchannel& c) {
  closefd(c.fd);
  closefd(c.doorfd);
  closefd(c.listenfd);
}

bool acceptdoor(doorchannel& c) {
  if (c.fd >= 0) return true;
  if (c.listenfd < 0) return false;
  // False covers both no connection yet and a failed accept; listenfd stays open, so a later call
  // can try again.
  const int fd = ::accept4(c.listenfd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return false;
  if (c.ownuseronly && !samelocaluser(fd)) {  // another user's program: not the door
    ::close(fd);
    return false;
  }
  nodelay(fd);
  if (!c.greeting.empty()) ::send(fd, c.greeting.data(), c.greeting.size(), MSG_NOSIGNAL);
  c.fd = fd;
  c.socket = true;
  // One door per channel: later connections find no listener.
  closefd(c.listenfd);
  return true;
}

// n must be above 0, as a read of zero bytes returns 0 and would pass for closed.
channelread readchannel(doorchannel& c, char* buf, std::size_t n, std::size_t& count) {
  count = 0;
  for (;;) {
    const ssize_t got = ::read(c.fd, buf, n);
    if (got > 0) {
      count = static_cast<std::size_t>(got);
      return channelread::data;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return channelread::none;
    return channelread::closed;  // end of file; EIO from a terminal nobody holds
  }
}

}  // namespace platform
