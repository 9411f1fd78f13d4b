/*
 * Tells a hung-up caller from a wrong port setting by querying the descriptor's type and peer,
 * without reading from it or closing it.
 */
#include "platform/fossil/linegone.h"

#include <sys/socket.h>

#include <cerrno>
#include <string>

namespace platform {

bool linehungup(const portsetting& s) {
  // Seven digits at most, so std::stoi below cannot overflow.
  if (s.kind != "socket" || s.target.empty() ||
      s.target.find_first_not_of("0123456789") != std::string::npos || s.target.size() > 7)
    return false;
  const int fd = std::stoi(s.target);
  int type = 0;
  socklen_t len = sizeof type;
  if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_STREAM) return false;
  sockaddr_storage peer{};
  socklen_t peerlen = sizeof peer;
  return ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerlen) != 0 && errno == ENOTCONN;
}

}  // namespace platform
