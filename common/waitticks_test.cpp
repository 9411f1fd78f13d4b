#include <gtest/gtest.h>

#include <chrono>

#include "common/helpers.h"
#include "platform/host/clock.h"

namespace {

int reads = 0;
double faketime = 0;

// Local time that moves on 10 ms with every reading.
double steppingclock() {
  ++reads;
  faketime += 0.01;
  return faketime;
}

// The real clock, counting how often it is read.
double countingclock() {
  ++reads;
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

struct clockguard {
  explicit clockguard(platform::clocksourcefn fn) { platform::setclocksource(fn); }
  ~clockguard() { platform::setclocksource(nullptr); }
};

}  // namespace

TEST(WaitTicks, NothingToWaitFor) {
  clockguard g(steppingclock);
  reads = 0;
  waitticks(0);
  waitticks(-3);
  EXPECT_EQ(reads, 0);
}

TEST(WaitTicks, CountsTickChanges) {
  clockguard g(steppingclock);
  const struct {
    double start;
    int n;
  } cases[] = {
      {1700000000.0, 5}, {1700006400.0 - 0.2, 8},  // across midnight: the tick count starts again
  };
  for (const auto& c : cases) {
    faketime = c.start;
    const double before = platform::clocktimer();
    waitticks(static_cast<int16_t>(c.n));
    double elapsed = platform::clocktimer() - before;
    if (elapsed < 0) elapsed += 86400.0;
    // n changes of the count take more than n - 1 whole tick periods.
    EXPECT_GT(elapsed, (c.n - 1) * 65536.0 / 1193180.0) << c.start;
    EXPECT_LT(elapsed, (c.n + 1) * 65536.0 / 1193180.0) << c.start;
  }
}

TEST(WaitTicks, BlocksInsteadOfSpinning) {
  clockguard g(countingclock);
  reads = 0;
  waitticks(3);
  // A loop that polled the clock would read it many thousand times.
  EXPECT_LT(reads, 100);
}
