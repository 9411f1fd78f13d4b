// Output that waits in a buffer of ours, handed to the kernel as far as it
// takes it without blocking: the caller's line and a watcher's socket.
#pragma once
#include <string>

namespace platform {

// Send the front of out on fd (a socket, else a descriptor set non-blocking)
// and drop what went; progress is set to monotonicseconds() whenever some
// did. False when the other end is gone (EPIPE, ECONNRESET, EIO ...); true
// when out is empty or the kernel takes no more for now.
bool sendpending(int fd, bool socket, std::string& out, double& progress);

}  // namespace platform
