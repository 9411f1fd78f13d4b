// The system clock, as DOS and the BIOS presented it.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

std::string clockdate();    // "MM-DD-YYYY"
std::string clocktime();    // "HH:MM:SS", 24-hour
double clocktimer();        // seconds since midnight, with fractions
uint32_t clockticks();      // 18.2 Hz ticks since midnight (BIOS tick count)
double monotonicseconds();  // a clock that is never set: for intervals, not the time of day
// Seconds since the epoch in UTC, which no zone change moves: for the age of a
// file's time stamp. A test's clock source counts as local time.
double utcseconds();
// Seconds on a clock that neither the zone nor a clock set by hand moves: for
// the minutes a caller spends (the monotonic clock, or a test's clock source).
double elapsedseconds();
// Seconds since midnight for the caller's idle time: the time of day at the
// first reading, run on by the monotonic clock, so neither a daylight-saving
// switch nor a clock set by hand jumps it; it still starts again from 0 once a
// day (at midnight as reckoned at that first reading). A test's clock source
// gives its time of day.
double idletimer();
std::string clockstamp();  // "YYYY-MM-DDTHH:MM:SS", local time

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
