// The time stamp of log and debug lines.
#include <gtest/gtest.h>

#include "platform/clock.h"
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

}  // namespace
