#include "platform/fossil/socketcheck.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>

namespace platform {

namespace {

// A local address the socket was given by a connection or a bind: a TCP port,
// or a named Unix socket. An unconnected socket has port 0 or no name.
bool boundlocally(int fd) {
  sockaddr_storage self{};
  socklen_t len = sizeof self;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&self), &len) != 0) return false;
  switch (self.ss_family) {
    case AF_INET:
      return reinterpret_cast<const sockaddr_in*>(&self)->sin_port != 0;
    case AF_INET6:
      return reinterpret_cast<const sockaddr_in6*>(&self)->sin6_port != 0;
    case AF_UNIX:
      return len > sizeof(sa_family_t);
    default:
      return false;
  }
}

}  // namespace

callersocket callersocketof(int fd) {
  if (fd < 0) return callersocket::none;
  int type = 0;
  socklen_t len = sizeof type;
  if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_STREAM)
    return callersocket::none;
  return streamsocketof(fd);
}

callersocket streamsocketof(int fd) {
  int listening = 0;
  socklen_t len = sizeof listening;
  if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) == 0 && listening != 0)
    return callersocket::none;
  sockaddr_storage peer{};
  socklen_t peerlen = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerlen) == 0)
    return callersocket::connected;
  return errno == ENOTCONN && boundlocally(fd) ? callersocket::gone : callersocket::none;
}

bool connectedsocket(int fd) { return callersocketof(fd) == callersocket::connected; }

}  // namespace platform
