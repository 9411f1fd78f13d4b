// The end of a door: whatever is left of it is ended (SIGHUP, then SIGTERM,
// then SIGKILL, a few seconds apart), and the log line that says how it went.
#pragma once
#include <string>

#include "platform/host/doorchannel.h"
#include "tavernix/runner/relay.h"

// Seconds each signal of the ladder is given before the next.
constexpr double kLadderSeconds = 3.0;

// End every process of the door (none may be left when this returns, as far
// as SIGKILL reaches). Its output meanwhile is read and dropped, so a door
// that writes on its way out is not held up; watchers and the line are served.
void endthedoor(int pid, platform::doorchannel& c);

// How the door ended, for its log line: "exit status 0", "signal SIGSEGV",
// "carrier lost", "time up", "its time limit", "ended by the sysop (F8)".
std::string endingtext(const relayresult& r);
// The log line: "Door NAME: N min, HOW".
std::string doorlogline(const std::string& door, long minutes, const std::string& how);
