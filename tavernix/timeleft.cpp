#include "tavernix/timeleft.h"

#include <algorithm>

#include "platform/host/clock.h"
#include "platform/host/wholenumber.h"
#include "platform/watch/nodeserver.h"
#include "tavernix/callerline.h"
#include "tavernix/fatal.h"
#include "tavernix/lastfile/lastfile_common.h"
#include "tavernix/log.h"
#include "tavernix/output.h"
#include "tavernix/session.h"

namespace {

// The minutes are read once from the caller file: what was spent since
// start-up is taken off as it passes, so every later assignment (a local
// caller's hour, a door's limit) is counted from too.
struct timecount {
  bool running = false;
  double started = 0;  // elapsedseconds() at start-up
  long counted = 0;    // whole minutes already taken off
};
timecount count;

const char* const kCrLf = "\r\n";

}  // namespace

void starttimecount() {
  count.running = true;
  count.started = platform::elapsedseconds();
  count.counted = 0;
}

bool counttime() {
  if (!count.running) return false;
  const double gone = platform::elapsedseconds() - count.started;
  // A clock set back gives nothing back.
  const long minutes = gone > 0 ? static_cast<long>(platform::floorof(gone / 60)) : 0;
  if (minutes <= count.counted) return false;
  const long spent = minutes - count.counted;
  count.counted = minutes;
  dorparm.timeleft = saturate16(static_cast<long long>(dorparm.timeleft) - spent);
  platform::watchminutes(dorparm.timeleft);
  return true;
}

double secondsuntilcount() {
  if (!count.running) return -1;
  const double next = count.started + 60.0 * static_cast<double>(count.counted + 1);
  return std::max(0.0, next - platform::elapsedseconds());
}

void timeisup() {
  const std::string name = trimfield(dorparm.firstname);
  debugline("No Time Left for " + name);
  // A one-shot hand-off has not opened the caller's line.
  const bool online = dorparm.oneshot != -1;
  const std::string up = "Bzzzzzzzzt!  Your Time is UP ! " + name + kCrLf;
  screenwrite(std::string("\r\n\r\n\r\n\r\n") + up);
  if (online) modemsend(up);
  const std::string back = "Returning you to " + fieldblanktrim(dorparm.tavernix.bbsname) + kCrLf;
  screenwrite(back);
  if (online) modemsend(back);
  dorparm.fatalcode = 4;
  setfield(dorparm.fatalmsg, "User time expired");
  logline("Returning to BBS - Time Expired.");
  fatalerror();
}
