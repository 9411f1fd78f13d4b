/*
 * Ends a door with signals of rising force and words the log entry about how it finished. The
 * signal ladder polls for the door's disappearance and drains its channel between looks, while the
 * two text functions turn the relay's result into a reason and set it into the line.
 */
#include "tavernix/runner/doorend.h"

#include <csignal>

#include "platform/host/clock.h"
#include "platform/host/doorprocess.h"
#include "platform/wait.h"

namespace {

// How often the ladder looks whether the door is gone: its processes need
// not be the runner's children, so no signal says so.
constexpr int kLookMs = 50;

// At most 16 reads of 8192 bytes, 128 KiB, are made per call, so a door that never stops writing
// cannot keep the ladder from checking its deadline.
void discard(platform::doorchannel& c) {
  char buf[8192];
  std::size_t n = 0;
  for (int reads = 0; reads < 16 && c.fd >= 0; ++reads)
    if (platform::readchannel(c, buf, sizeof buf, n) != platform::channelread::data) break;
}

}  // namespace

void endthedoor(int pid, platform::doorchannel& c) {
  for (const int sig : {SIGHUP, SIGTERM, SIGKILL}) {
    if (platform::doorgone(pid)) return;
    platform::signaldoor(pid, sig);
    // The deadline uses the monotonic clock, so setting the system time neither shortens nor
    // stretches a step.
    const double until = platform::monotonicseconds() + kLadderSeconds;
    while (!platform::doorgone(pid) && platform::monotonicseconds() < until) {
      discard(c);
      platform::waitevents(kLookMs);
    }
  }
}

std::string endingtext(const relayresult& r) {
  switch (r.how) {
    case doorending::doorended:
      if (r.door.exited) return "exit status " + std::to_string(r.door.status);
      return "signal " + platform::signalname(r.door.signal);
    case doorending::sysop:
      return "ended by the sysop (F8)";
    case doorending::carrierlost:
      return "carrier lost";
    case doorending::timeup:
      return "time up";
    case doorending::doortimeup:
      return "its time limit";
  }
  return std::string();
}

std::string doorlogline(const std::string& door, long minutes, const std::string& how) {
  return "Door " + door + ": " + std::to_string(minutes) + " min, " + how;
}
