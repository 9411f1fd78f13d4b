/*
 * Sorts a descriptor into connected, gone or none by asking the kernel, keeping no state of its
 * own. callersocketof rules out bad descriptors and other socket types, streamsocketof rules out
 * listeners, and peerstateof decides from the peer or, failing that, from the local address.
 * Entering at a later step is right only when the earlier facts are already known.
 */
#include "platform/fossil/socketcheck.h"

#include <arpa/inet.h>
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
      // For an unnamed Unix socket the kernel returns only the family, so a length of 2 means no
      // name.
      return len > sizeof(sa_family_t);
    default:
      return false;
  }
}

std::string numerichost(const sockaddr_storage& ss) {
  char host[INET6_ADDRSTRLEN] = "";
  const void* at = nullptr;
  if (ss.ss_family == AF_INET) at = &reinterpret_cast<const sockaddr_in*>(&ss)->sin_addr;
  if (ss.ss_family == AF_INET6) at = &reinterpret_cast<const sockaddr_in6*>(&ss)->sin6_addr;
  if (at == nullptr || ::inet_ntop(ss.ss_family, at, host, sizeof host) == nullptr) return "";
  return host;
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

callersocket streamsocketof(int fd, std::string* address) {
  int listening = 0;
  socklen_t len = sizeof listening;
  // A listener has a local port but no peer, so without this test peerstateof would report it as
  // gone.
  if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) == 0 && listening != 0)
    return callersocket::none;
  return peerstateof(fd, address);
}

callersocket peerstateof(int fd, std::string* address) {
  sockaddr_storage peer{};
  socklen_t peerlen = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerlen) == 0) {
    if (address != nullptr) *address = numerichost(peer);
    return callersocket::connected;
  }
  // errno is tested first because getsockname inside boundlocally may overwrite it. Other errors,
  // such as EBADF, give none, and address stays untouched.
  return errno == ENOTCONN && boundlocally(fd) ? callersocket::gone : callersocket::none;
}

std::string peeraddressof(int fd) {
  sockaddr_storage peer{};
  socklen_t len = sizeof peer;
  if (fd < 0 || ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0) return "";
  return numerichost(peer);
}

bool connectedsocket(int fd) { return callersocketof(fd) == callersocket::connected; }

}  // namespace platform
