#include "tavernix/idlewake.h"

#include <algorithm>

#include "platform/host/clock.h"
#include "platform/host/wholenumber.h"
#include "platform/wait.h"

namespace {

// Past the moment, so that the check made at the wake sees it come.
constexpr double kPast = 0.001;
// Nothing is due for long: look again anyway (the clock may have been set).
constexpr double kLongest = 60;
constexpr double kMidnight = 86400;

}  // namespace

double idlewake(const idlemoments& m) {
  double wake = kLongest;
  // pastit: due once the timer is past the moment, so still to come at it.
  auto consider = [&](double at, bool pastit = false) {
    if (at > m.now || (pastit && at == m.now)) wake = std::min(wake, at - m.now + kPast);
  };
  // The timer starts again from 0 at midnight: what is due is measured anew.
  consider(kMidnight);
  if (m.watched) {
    if (m.countershown) consider(platform::floorof(m.now) + 1);
    if (m.reminds) consider(m.idlestart + m.reminder);  // due while INT(timer) is there
    consider(m.idlestart + m.timeout, true);
  }
  if (m.untilminute >= 0) wake = std::min(wake, m.untilminute + kPast);
  return wake;
}

void waitidle(const idlemoments& m) { platform::waitevents(platform::clockwaitms(idlewake(m))); }
