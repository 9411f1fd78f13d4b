#include <chrono>
#include <thread>

#include "common/helpers.h"
#include "platform/host/clock.h"
#include "platform/host/wholenumber.h"
#include "platform/wait.h"

namespace {

constexpr double kTicksPerSecond = 1193180.0 / 65536.0;

// Milliseconds until the tick count moves on, 1 to 55.
int msuntilnexttick() {
  const double ticks = platform::clocktimer() * kTicksPerSecond;
  const double rest = (1.0 - (ticks - platform::floorof(ticks))) / kTicksPerSecond;
  const int ms = static_cast<int>(platform::ceilof(rest * 1000.0));
  return ms < 1 ? 1 : (ms > 55 ? 55 : ms);
}

}  // namespace

void waitticks(int16_t n) {
  for (int i = 0; i < n; ++i) {
    const uint32_t start = platform::clockticks() & 0xFF;
    while ((platform::clockticks() & 0xFF) == start) {
      const int ms = msuntilnexttick();
      const double before = platform::clocktimer();
      platform::waitevents(ms);
      // Input nobody reads yet wakes the wait at once: sleep instead of spinning.
      if ((platform::clockticks() & 0xFF) == start && platform::clocktimer() - before < 0.001)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
  }
}
