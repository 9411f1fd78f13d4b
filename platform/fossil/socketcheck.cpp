/*
 * Tells a caller's connection from other descriptors by asking the kernel for the socket type and
 * then for a peer address, which listening sockets lack.
 */
#include "platform/fossil/socketcheck.h"

#include <sys/socket.h>

namespace platform {

bool connectedsocket(int fd) {
  if (fd < 0) return false;
  int type = 0;
  socklen_t len = sizeof type;
  if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_STREAM) return false;
  sockaddr_storage peer{};
  socklen_t peerlen = sizeof peer;
  return ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerlen) == 0;
}

}  // namespace platform
