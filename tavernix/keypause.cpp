#include "tavernix/keypause.h"

#include <chrono>
#include <thread>

#include "platform/host/clock.h"
#include "platform/screen/keyboard.h"
#include "platform/wait.h"

namespace {

constexpr int kPassWaitMs = 100;
constexpr int kPausePasses = 15;

// Caller input that nobody reads yet would wake the wait at once: sleep
// instead of spinning then.
std::string pausesecond() {
  const double start = platform::clocktimer();
  // Bounded by passes as well, for a clock that stands still.
  for (int pass = 0; pass < kPausePasses; ++pass) {
    std::string key = platform::keypoll();
    if (!key.empty()) return key;
    const double gone = platform::clocktimer() - start;
    if (gone >= 1.0 || gone < 0) break;  // also when the clock passed midnight
    int ms = static_cast<int>((1.0 - gone) * 1000) + 1;
    if (ms > kPassWaitMs) ms = kPassWaitMs;
    const double before = platform::clocktimer();
    platform::waitevents(ms);
    if (platform::clocktimer() - before < 0.001)
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  return std::string();
}

}  // namespace

std::string pausekeepingkey() { return pausesecond(); }

void pausedroppingkey() { pausesecond(); }
