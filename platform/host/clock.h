// The system clock, as DOS and the BIOS presented it.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

std::string clockdate();    // "MM-DD-YYYY"
std::string clocktime();    // "HH:MM:SS", 24-hour
double clocktimer();        // seconds since midnight, with fractions
uint32_t clockticks();      // 18.2 Hz ticks since midnight (BIOS tick count)
double clockseconds();      // local time as seconds since the epoch: spans midnight
double monotonicseconds();  // a clock that is never set: for intervals, not the time of day
std::string clockstamp();   // "YYYY-MM-DDTHH:MM:SS", local time

// Broken-down local time of a host time stamp (for file dates).
struct clockparts {
  int year, month, day, hour, minute, second;
};
clockparts clocksplit(long long unixtime);

}  // namespace platform

namespace platform {

// Tests may replace the system clock with a function returning local time as
// seconds since the epoch (fractions allowed) that runs speed times as fast as
// real time (0: a clock that stands still); nullptr restores the clock.
using clocksourcefn = double (*)();
void setclocksource(clocksourcefn fn, double speed = 0);

// Real milliseconds until the clock has moved on by seconds, rounded up (0
// for none or less). A clock that stands still is waited for in real time.
int clockwaitms(double seconds);

}  // namespace platform
