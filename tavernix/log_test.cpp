// The time stamp of log and debug lines.
#include <gtest/gtest.h>

#include "platform/host/clock.h"
#include "tavernix/log.h"

namespace {

double fixedclock;
double readfixed() { return fixedclock; }

TEST(Timestamp, DayMonthYearAndTime) {
  struct tc {
    double local;
    const char* want;
  } cases[] = {
      {678723729, "05 Jul 91 14:22:09"},
      {1735689599.75, "31 Dec 24 23:59:59"},
      {946684800, "01 Jan 00 00:00:00"},
      {1234163103, "09 Feb 09 07:05:03"},
  };
  platform::setclocksource(readfixed);
  for (const auto& c : cases) {
    fixedclock = c.local;
    EXPECT_EQ(timestamp(), c.want);
  }
  platform::setclocksource(nullptr);
}

// Each read of the clock is a little later than the one before.
double steppedclock;
double readstepped() {
  steppedclock += 0.25;
  return steppedclock;
}

TEST(Timestamp, ReadAcrossMidnightKeepsDateAndTimeTogether) {
  platform::setclocksource(readstepped);
  for (int k = 0; k < 4; ++k) {
    // From 05 Jul 91 23:59:59.125 on: midnight falls between two reads.
    steppedclock = 678758399.125 + 0.25 * k;
    const std::string stamp = timestamp();
    EXPECT_TRUE(stamp == "05 Jul 91 23:59:59" || stamp == "06 Jul 91 00:00:00") << stamp;
  }
  platform::setclocksource(nullptr);
}

}  // namespace
