/*
 * Hands a buffer to a descriptor piece by piece, erasing what the kernel accepted, so that unsent
 * bytes stay at the front for the next call.
 */
#include "platform/host/sendout.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/clock.h"

namespace platform {

bool sendpending(int fd, bool socket, std::string& out, double& progress) {
  while (!out.empty()) {
    // MSG_NOSIGNAL makes a closed peer an EPIPE error instead of a SIGPIPE.
    const ssize_t n = socket ? ::send(fd, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT)
                             : ::write(fd, out.data(), out.size());
    if (n > 0) {
      out.erase(0, static_cast<std::size_t>(n));
      progress = monotonicseconds();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    return false;
  }
  return true;
}

}  // namespace platform
