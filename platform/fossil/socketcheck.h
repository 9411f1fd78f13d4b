// Whether a descriptor a BBS handed over is a caller's connection.
#pragma once
#include <string>

namespace platform {

enum class callersocket {
  connected,  // a connected stream socket (TCP or a socket pair)
  gone,       // a stream socket the caller was on: reset or closed, not listening
  none,       // -1, closed, no stream socket, listening or never connected
};

// What fd is: a stream socket that is not listening and has a local address
// of its own but no peer (a reset leaves ENOTCONN) had a caller who is gone.
callersocket callersocketof(int fd);
// The same for fd known to be a stream socket; address (when given) gets
// the peer's as peeraddressof gives it.
callersocket streamsocketof(int fd, std::string* address = nullptr);
// The same for fd known to be a stream socket that is not listening.
callersocket peerstateof(int fd, std::string* address = nullptr);
// The numeric address of a connected socket's peer on a network (IPv4 or
// IPv6), else "".
std::string peeraddressof(int fd);
// True when fd is open here and is a connected stream socket.
bool connectedsocket(int fd);

}  // namespace platform
