// A TCP connection on loopback for tests of a caller's socket: both ends,
// and a client that hangs up with a reset.
#pragma once
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace loopbackkit {

// A connected pair: the client's end and the server's (accepted) end; false
// when loopback refuses.
inline bool tcppair(int& client, int& server) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  client = server = -1;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&a), len) == 0 && ::listen(listener, 1) == 0 &&
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(client, reinterpret_cast<sockaddr*>(&a), len) == 0)
      server = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  }
  ::close(listener);
  return server >= 0;
}

// The client closes with a reset, as one that hung up answers a write; true
// once the server's end has seen it.
inline bool resetbyclient(int client, int server) {
  const linger reset{1, 0};
  ::setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  ::close(client);
  pollfd f{server, POLLIN, 0};
  return ::poll(&f, 1, 5000) == 1;
}

}  // namespace loopbackkit
