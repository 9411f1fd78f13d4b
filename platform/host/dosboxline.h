// What the door runner needs of the host for a DOS door under DOSBox: the
// loopback port its null-modem client dials, the look-ups that place the
// programs and directories, and the environment DOSBox runs headless in.
#pragma once
#include <string>

#include "platform/host/doorchannel.h"

namespace platform {

// Listen on a loopback port the kernel picks (so none is ever taken): the
// channel's listenfd, non-blocking, and port. The relay accepts the
// connection only from a process of our own user and sends it one NUL
// first (the DOS side waits for it before the door starts). The door's end
// of the channel is /dev/null as its standard input.
bool makeloopbacklisten(doorchannel& c, int& port, std::string& why);

// Whether a loopback TCP connection's other end belongs to our own user
// (/proc/net/tcp); false when that cannot be told.
bool samelocaluser(int fd);

// The program's path as a shell's PATH search finds it: false when none.
bool findprogram(const std::string& name, std::string& path);
// The directory of the running program, "" when unknown.
std::string programdirectory();
// The host path of the directory fd names (or of the current one for -1).
bool directorypath(int dirfd, std::string& path);
// The canonical form of an existing directory (links resolved).
bool canonicaldirectory(const std::string& dir, std::string& path);
// Set a variable of our environment (for the programs started next).
void sethostenv(const char* name, const std::string& value);

}  // namespace platform
