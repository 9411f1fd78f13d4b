// Whether a descriptor a BBS handed over is a caller's connection.
#pragma once

namespace platform {

// True when fd is open here and is a connected stream socket (TCP or a
// socket pair); false for -1, a closed descriptor, a terminal or a pipe.
bool connectedsocket(int fd);

}  // namespace platform
