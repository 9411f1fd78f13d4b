// A door started by the runner: in a session and process group of its own,
// on its channel; its end, and the signals that end whatever it left.
#pragma once
#include <string>
#include <vector>

#include "platform/host/doorchannel.h"

namespace platform {

// The door's command: argv[0] is looked up on PATH as a shell would. It
// starts in the directory dirfd names (-1: the current one) with the
// channel's door end; closefds (the caller's line) are closed in it. The
// runner becomes a child subreaper first, so what the door leaves behind
// comes back to it. Returns the door's pid, or -1 with why (also when the
// command cannot be run: the exec's own error).
int startdoor(const std::vector<std::string>& argv, const doorchannel& c, int dirfd,
              const std::vector<int>& closefds, std::string& why);

// From now on SIGCHLD makes a descriptor readable, for the waits to watch
// (a flag alone could come between its test and the wait). -1 on failure.
int catchdoorends();
// A child ended since the last call (the descriptor is emptied).
bool doorendsignalled();

struct doorexit {
  bool exited = false;  // by exit (status), else by a signal
  int status = 0;
  int signal = 0;
};
// Reap every child that ended (the door and what came back to the runner):
// true when the door itself is among them, with how.
bool reapdoor(int pid, doorexit& how);

// Send sig to the door's process group, its session and every descendant
// of the runner (a stopped one is continued, so it sees the signal).
void signaldoor(int pid, int sig);
// No process of the door is left: none of its group, its session or the
// runner's descendants (a zombie whose parent still runs counts as gone).
bool doorgone(int pid);

// A directory to start a door in after the runner moved away (close-on-exec);
// -1 with errno on failure.
int opendirectory(const std::string& dir);
bool changedir(const std::string& dir);

// The signal's name, "SIGHUP"; "signal N" for one without.
std::string signalname(int sig);

}  // namespace platform
