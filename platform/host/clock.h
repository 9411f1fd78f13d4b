// The system clock, as DOS and the BIOS presented it.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

std::string clockdate();  // "MM-DD-YYYY"
std::string clocktime();  // "HH:MM:SS", 24-hour
double clocktimer();      // seconds since midnight, with fractions
uint32_t clockticks();    // 18.2 Hz ticks since midnight (BIOS tick count)
double clockseconds();    // local time as seconds since the epoch: spans midnight

// Broken-down local time of a host time stamp (for file dates).
struct clockparts {
  int year, month, day, hour, minute, second;
};
clockparts clocksplit(long long unixtime);

}  // namespace platform

namespace platform {

// Tests may replace the system clock with a function returning local time as
// seconds since the epoch (fractions allowed); nullptr restores the clock.
using clocksourcefn = double (*)();
void setclocksource(clocksourcefn fn);

}  // namespace platform
