#include "platform/host/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include <unistd.h>

namespace platform {
namespace {

// Run as a probe (under faketime, by the test below): print what the clock
// reads and end before any test runs. A normal exit, so that libfaketime
// removes the shared memory it made for the run.
const bool probe = [] {
  if (!std::getenv("TX_CLOCK_PROBE")) return false;
  std::printf("%s %s %u\n", clockdate().c_str(), clocktime().c_str(),
              static_cast<unsigned>(clockticks()));
  std::exit(0);
}();

// Sets TZ for one test and puts the old zone back.
class zone {
 public:
  explicit zone(const char* tz) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (old) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~zone() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  zone(const zone&) = delete;
  zone& operator=(const zone&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

double fixedtime = 0;
double fixedclock() { return fixedtime; }

class clocktest : public ::testing::Test {
 protected:
  clocktest() { setclocksource(fixedclock); }
  ~clocktest() override { setclocksource(nullptr); }
};

// 2024-03-05 00:00:00 as local seconds since the epoch (independent of the code).
constexpr double kMarch5 = 1709622489.0 - (7 * 3600 + 8 * 60 + 9);

TEST_F(clocktest, formatsafixedclock) {
  struct row {
    double t;
    const char* date;
    const char* time;
    double timer;
    uint32_t ticks;
  };
  const row rows[] = {
      {kMarch5 + 25689.5, "03-05-2024", "07:08:09", 25689.5, 467715},
      {kMarch5, "03-05-2024", "00:00:00", 0.0, 0},                    // midnight
      {kMarch5 - 0.01, "03-04-2024", "23:59:59", 86399.99, 1573039},  // last tick of a day
      {kMarch5 + 43200, "03-05-2024", "12:00:00", 43200.0, 786520},
      {981173106.25, "02-03-2001", "04:05:06", 14706.25, 267749},  // single digits
      {0.0, "01-01-1970", "00:00:00", 0.0, 0},
  };
  for (const row& r : rows) {
    fixedtime = r.t;
    EXPECT_EQ(clockdate(), r.date) << r.t;
    EXPECT_EQ(clocktime(), r.time) << r.t;
    EXPECT_NEAR(clocktimer(), r.timer, 1e-4) << r.t;
    EXPECT_EQ(clockticks(), r.ticks) << r.t;
  }
}

TEST(clock, systemclockreadslocaltime) {
  zone est("EST5");  // five hours west of UTC, no summer time
  // The clock the program reads: time() may lag it by a tick.
  const auto realsecs = [] {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec;
  };
  const std::time_t before = realsecs();
  const double timer = clocktimer();
  const std::string date = clockdate();
  const std::time_t after = realsecs();
  const double lo = std::fmod(static_cast<double>(before - 5 * 3600) + 86400.0 * 2, 86400.0);
  if (after == before && lo < 86398) {  // not straddling a second or midnight
    EXPECT_GE(timer, lo);
    EXPECT_LT(timer, lo + 1.0);
  }
  std::tm tm{};
  const std::time_t local = before - 5 * 3600;
  gmtime_r(&local, &tm);
  char want[16];
  std::strftime(want, sizeof want, "%m-%d-%Y", &tm);
  if (lo < 86398) {
    EXPECT_EQ(date, want);
  }
  ASSERT_EQ(clocktime().size(), 8u);
  EXPECT_EQ(clocktime()[2], ':');
}

TEST(clock, clocksplitgiveslocalfields) {
  zone est("EST5");
  const clockparts p = clocksplit(981173106);  // 2001-02-03 04:05:06 UTC
  EXPECT_EQ(p.year, 2001);
  EXPECT_EQ(p.month, 2);
  EXPECT_EQ(p.day, 2);
  EXPECT_EQ(p.hour, 23);
  EXPECT_EQ(p.minute, 5);
  EXPECT_EQ(p.second, 6);
}

// The binaries' time-dependent tests run them under libfaketime: the clock
// must follow it. The library is preloaded directly, as those tests do: the
// faketime wrapper keeps a semaphore named by its pid that a killed run
// leaves behind, and a later wrapper given the same pid refuses to start.
TEST(clock, followsfaketime) {
  std::string runner;
  if (!std::string(TX_LIBFAKETIME).empty())
    runner = std::string("LD_PRELOAD=") + TX_LIBFAKETIME + " FAKETIME='2019-12-31 23:59:58' ";
  else if (std::system("command -v faketime >/dev/null 2>&1") == 0)
    runner = "faketime -f '2019-12-31 23:59:58' ";
  else
    GTEST_SKIP() << "no libfaketime";
  const std::string cmd = "TX_CLOCK_PROBE=1 TZ=UTC ASAN_OPTIONS=verify_asan_link_order=0 " +
                          runner + "/proc/" + std::to_string(getpid()) + "/exe 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[256] = {};
  const std::size_t n = std::fread(buf, 1, sizeof buf - 1, p);
  pclose(p);
  // 86398 s = 1573003 ticks.
  EXPECT_EQ(std::string(buf, n), "12-31-2019 23:59:58 1573003\n");
}

}  // namespace
}  // namespace platform
