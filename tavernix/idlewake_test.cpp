/*
 * Feeds idlewake fixed moments and checks how long it would sleep, so the test reads no clock and
 * waits for nothing. One helper builds a watched session with a reminder, a few copies are
 * altered, and a single table pairs each with the gap to its nearest moment.
 */
#include "tavernix/idlewake.h"

#include <gtest/gtest.h>

namespace {

idlemoments remote(double now, double idlestart, int reminder, int timeout) {
  idlemoments m;
  m.now = now;
  m.idlestart = idlestart;
  m.watched = m.reminds = true;
  m.reminder = reminder;
  m.timeout = timeout;
  return m;
}

TEST(IdleWake, SleepsUntilTheNextMomentThatIsDue) {
  struct row {
    const char* what;
    idlemoments m;
    double wake;
  };
  // Idle since 100 with the timer at 100.25, the reminder at 130 is 29.75 away, but the shown
  // counter changes at 101, and that nearer moment must win.
  idlemoments shown = remote(100.25, 100, 30, 60);
  shown.countershown = true;
  idlemoments local = remote(100.25, 100, 3, 6);
  local.watched = local.reminds = false;
  idlemoments minute = remote(100.25, 100, 30, 60);
  minute.untilminute = 4.5;
  idlemoments noreminder = remote(100.25, 100, 3, 6);
  noreminder.reminds = false;
  const row rows[] = {
      {"the reminder", remote(100.25, 100, 30, 60), 29.75},
      {"the time-out once the reminder has come", remote(131.5, 100, 30, 60), 28.5},
      {"the time-out is due only past its second", remote(160, 100, 30, 60), 0},
      {"the counter's next second while it is seen", shown, 0.75},
      {"the next minute of the time count", minute, 4.5},
      {"a local session has nothing due", local, 60},
      {"no reminder asked for", noreminder, 5.75},
      {"nothing due for long: a minute", remote(100, 100, 3000, 6000), 60},
      {"midnight, after which the idle time is negative", remote(86399.5, 86399, 30, 60), 0.5},
      {"after midnight nothing comes again", remote(5, 86399, 30, 60), 60},
  };
  for (const row& r : rows) {
    const double got = idlewake(r.m);
    // A sleep that reaches the limit comes back as exactly 60, without the added thousandth.
    if (r.wake >= 60) {  // the longest sleep
      EXPECT_EQ(got, 60) << r.what;
    } else {
      EXPECT_GT(got, r.wake) << r.what;  // a moment past it, so the check sees it come
      EXPECT_LT(got, r.wake + 0.01) << r.what;
    }
  }
}

}  // namespace
