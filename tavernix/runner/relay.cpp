#include "tavernix/runner/relay.h"

#include <algorithm>
#include <string>

#include "platform/fossil/driver.h"
#include "platform/host/clock.h"
#include "platform/host/sendout.h"
#include "platform/host/wholenumber.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "platform/wait.h"
#include "platform/watch/nodeserver.h"
#include "tavernix/consolerequests.h"
#include "tavernix/runner/doorscreen.h"
#include "tavernix/session.h"
#include "tavernix/timeleft.h"

namespace {

// Keys the door has not taken yet; beyond this a door that never reads
// loses them, as a full FOSSIL buffer did, and the runner keeps going.
constexpr std::size_t kToDoorMost = 64 * 1024;
// One read of the door's output: what the driver's buffer takes at once.
constexpr std::size_t kChunk = 8192;
// Door output moved in one pass at most, so keys and the line are served.
constexpr std::size_t kPassMost = 64 * 1024;
constexpr double kDrainSeconds = 2.0;
constexpr std::size_t kFromCallerChunk = 4096;
// The program's pages go back once the door has run this long: a door that
// ends at once (and the runner's own end) is spared mapping them again.
constexpr double kSettleSeconds = 0.2;

struct relaystate {
  int port = -1;
  platform::doorchannel* c = nullptr;
  std::string todoor;    // the caller's and the sysop's keys
  std::string tocaller;  // door output the driver has not taken yet
  bool dooropen = true;  // the door's end still gives output
  bool hungup = false;   // the wait saw the door's end hang up
  double progress = 0;   // of todoor
};

void onchannel(int fd, int what, void* context) {
  auto* r = static_cast<relaystate*>(context);
  if ((what & platform::kWaitHangup) != 0) {
    r->hungup = true;
    platform::waitunwatch(fd);
  }
}

void takekeys(relaystate& r, const char* bytes, std::size_t n) {
  const std::size_t room = kToDoorMost - std::min(kToDoorMost, r.todoor.size());
  r.todoor.append(bytes, std::min(n, room));
}

// The caller's bytes, all of them, so the driver never holds any back.
void fromcaller(relaystate& r) {
  uint8_t buf[kFromCallerChunk];
  for (uint16_t n; (n = platform::fossilreadblock(r.port, buf, sizeof buf)) > 0;)
    takekeys(r, reinterpret_cast<const char*>(buf), n);
}

// Hand what waits for the caller to the driver: false while some is left.
bool tocaller(relaystate& r) {
  while (!r.tocaller.empty()) {
    const auto n = static_cast<uint16_t>(std::min<std::size_t>(r.tocaller.size(), kChunk));
    const uint16_t taken =
        platform::fossilwriteblock(r.port, reinterpret_cast<const uint8_t*>(r.tocaller.data()), n);
    r.tocaller.erase(0, taken);
    if (taken < n) return false;
  }
  return true;
}

// The door's output, as far as the line takes it: true when the pass ended
// with more to read.
bool fromdoor(relaystate& r) {
  char buf[kChunk];
  std::size_t moved = 0;
  while (r.dooropen && r.c->fd >= 0 && tocaller(r)) {
    if (moved >= kPassMost) return true;
    std::size_t n = 0;
    const platform::channelread got = platform::readchannel(*r.c, buf, sizeof buf, n);
    // After a hang-up nothing more comes once the door's end is empty.
    if (got == platform::channelread::closed || (got == platform::channelread::none && r.hungup))
      r.dooropen = false;
    if (got != platform::channelread::data) break;
    platform::consoleout(std::string_view(buf, n));
    r.tocaller.assign(buf, n);
    moved += n;
  }
  return false;
}

// A door that connects to the runner itself is taken when it comes.
void acceptdoor(relaystate& r) {
  if (r.c->fd >= 0 || r.c->listenfd < 0) return;
  const int listening = r.c->listenfd;
  if (platform::acceptdoor(*r.c))
    platform::waitunwatch(listening);
  else
    platform::waitwatch(listening, platform::kWaitRead, onchannel, &r);
}

void todoor(relaystate& r) {
  if (r.todoor.empty() || r.c->fd < 0) return;
  // A door that closed its input takes no more keys.
  if (!platform::sendpending(r.c->fd, r.c->socket, r.todoor, r.progress)) r.todoor.clear();
}

void interest(relaystate& r) {
  if (r.c->fd < 0) return;
  int what = 0;
  if (r.dooropen && r.tocaller.empty()) what |= platform::kWaitRead;
  if (!r.todoor.empty()) what |= platform::kWaitWrite;
  if (r.hungup || what == 0)
    platform::waitunwatch(r.c->fd);
  else
    platform::waitwatch(r.c->fd, what, onchannel, &r);
}

bool carrier(int port) {
  return (platform::fossilstatus(port) & platform::kFossilStatusCarrier) != 0;
}

// What the sysop sent from the console: minutes count at once (true when
// they changed); a message he asked to show here goes between the door's
// output.
bool fromconsole(relaystate& r) {
  std::string text;
  if (r.tocaller.empty() && platform::watchtakemessage(text)) {
    r.tocaller = consolemessageline(text);
    platform::consoleout(r.tocaller);
    tocaller(r);  // the driver's pending output wakes the wait, not the door's
  }
  return takeconsoleminutes();
}

void onchildend(int, int, void*) {}  // the loop looks at the door itself

}  // namespace

relayresult relaydoor(int lineport, platform::doorchannel& c, int pid, bool capped) {
  relaystate r;
  r.port = lineport;
  r.c = &c;
  relayresult result;
  const int ends = platform::catchdoorends();
  if (ends >= 0) platform::waitwatch(ends, platform::kWaitRead, onchildend);
  // An idle runner holds next to none of the program's pages: they go at
  // the first wait once the door has settled and at each minute's count (its
  // only wake-ups while nothing moves), not on every key, which would map
  // them again each time.
  double settled = platform::monotonicseconds() + kSettleSeconds;  // 0: released
  for (;;) {
    fromcaller(r);
    for (std::string key = platform::keypoll(); !key.empty(); key = platform::keypoll()) {
      if (doorendkey(key)) {
        result.how = doorending::sysop;
        break;
      }
      const std::string bytes = doorkeybytes(key);
      takekeys(r, bytes.data(), bytes.size());
    }
    if (result.how == doorending::sysop) break;
    acceptdoor(r);
    todoor(r);
    const bool more = fromdoor(r);
    if (!carrier(lineport)) {
      result.how = doorending::carrierlost;
      break;
    }
    if (platform::doorendsignalled() && platform::reapdoor(pid, result.door)) {
      result.how = doorending::doorended;
      break;
    }
    const bool counted = counttime();
    if (counted) platform::releasecodeatnextwait();
    if (fromconsole(r) || counted) doorstatus();
    if (dorparm.timeleft <= 0) {
      result.how = capped ? doorending::doortimeup : doorending::timeup;
      break;
    }
    interest(r);
    int waitms = more ? 0 : platform::clockwaitms(secondsuntilcount());
    if (settled > 0) {
      const double left = settled - platform::monotonicseconds();
      if (left > 0) {
        waitms = std::min(waitms, static_cast<int>(platform::ceilof(left * 1000)));
      } else {
        platform::releasecodeatnextwait();
        settled = 0;
      }
    }
    platform::waitevents(waitms);
  }
  platform::waitunwatch(c.fd);
  if (ends >= 0) platform::waitunwatch(ends);
  if (result.how == doorending::doorended) {
    tocaller(r);
    drainchannel(lineport, c);
  }
  return result;
}

void drainchannel(int lineport, platform::doorchannel& c) {
  const double until = platform::monotonicseconds() + kDrainSeconds;
  char buf[kChunk];
  std::string pending;
  while (platform::monotonicseconds() < until && carrier(lineport)) {
    if (pending.empty()) {
      std::size_t n = 0;
      if (platform::readchannel(c, buf, sizeof buf, n) != platform::channelread::data) break;
      platform::consoleout(std::string_view(buf, n));
      pending.assign(buf, n);
    }
    const auto n = static_cast<uint16_t>(pending.size());
    pending.erase(0, platform::fossilwriteblock(
                         lineport, reinterpret_cast<const uint8_t*>(pending.data()), n));
    if (!pending.empty()) platform::fossilwaitoutput(lineport, 100);
  }
}
