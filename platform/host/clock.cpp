/*
 * Gives dates, times of day, ticks and intervals from the system clock or from a replacement set
 * by setclocksource. Date and time-of-day readings go through now, which yields local time as
 * seconds since the epoch, and splitlocal turns that into fields without applying the zone again.
 * monotonicseconds and clocksplit ignore the replacement; the UTC and elapsed readings choose
 * their own clock when none is set.
 */
#include "platform/host/clock.h"

#include <cstdio>
#include <ctime>

#include "platform/host/wholenumber.h"

namespace platform {

namespace {

// Local time as seconds since the epoch: the wall clock shifted by the
// zone's offset, so that splitting it as UTC gives the local fields.
double systemclock() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  const std::time_t secs = ts.tv_sec;
  localtime_r(&secs, &tm);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(tm.tm_gmtoff) +
         static_cast<double>(ts.tv_nsec) / 1e9;
}

clocksourcefn source = nullptr;
double sourcespeed = 1;

double now() { return source ? source() : systemclock(); }

std::tm splitlocal(double t) {
  // Rounding down rather than toward zero keeps times before 1970 in the right second: -0.5
  // becomes -1, which is 23:59:59.
  const auto secs = static_cast<std::time_t>(floorof(t));
  std::tm tm{};
  gmtime_r(&secs, &tm);
  return tm;
}

std::string twodigit(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

}  // namespace

void setclocksource(clocksourcefn fn, double speed) {
  source = fn;
  // A speed of 0 or below is stored as 1, so the division in clockwaitms has a positive divisor.
  sourcespeed = fn != nullptr && speed > 0 ? speed : 1;
}

int clockwaitms(double seconds) {
  if (!(seconds > 0)) return 0;
  // At speed 4, one second takes 250 real milliseconds. The cap of 86400000 below keeps the cast
  // within int.
  const double ms = ceilof(seconds * 1000.0 / sourcespeed);
  constexpr double kLongest = 24.0 * 3600 * 1000;
  return static_cast<int>(ms > kLongest ? kLongest : ms);
}

std::string clockdate() {
  const std::tm tm = splitlocal(now());
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", tm.tm_mon + 1, tm.tm_mday,
                (tm.tm_year + 1900) % 10000);
  return buf;
}

std::string clocktime() {
  const std::tm tm = splitlocal(now());
  return twodigit(tm.tm_hour) + ":" + twodigit(tm.tm_min) + ":" + twodigit(tm.tm_sec);
}

double clocktimer() {
  const double t = now();
  const double day = floorof(t / 86400.0) * 86400.0;
  const double s = t - day;
  return s < 0 ? 0 : (s >= 86400.0 ? 0 : s);
}

double monotonicseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double utcseconds() {
  if (source == nullptr) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
  }
  const double local = source();
  std::tm tm = splitlocal(local);
  // splitlocal leaves this at 0, meaning standard time; -1 lets mktime work out whether summer
  // time applies on that date.
  tm.tm_isdst = -1;
  return static_cast<double>(std::mktime(&tm)) + (local - floorof(local));
}

double elapsedseconds() { return source ? source() : monotonicseconds(); }

double idletimer() {
  if (source != nullptr) return clocktimer();
  // Both statics are set once, at the first call that reaches them. A start at 86390 plus 20
  // elapsed seconds is 86410, which wraps to 10.
  static const double startday = clocktimer();
  static const double startelapsed = monotonicseconds();
  const double t = startday + (monotonicseconds() - startelapsed);
  return t - floorof(t / 86400.0) * 86400.0;
}

std::string clockstamp() {
  const std::tm tm = splitlocal(now());
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", (tm.tm_year + 1900) % 10000,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

// Noon, 43200 seconds, gives 786520 whole ticks; the fraction is dropped.
uint32_t clockticks() { return static_cast<uint32_t>(floorof(clocktimer() * 1193180.0 / 65536.0)); }

clockparts clocksplit(long long unixtime) {
  const auto secs = static_cast<std::time_t>(unixtime);
  std::tm tm{};
  localtime_r(&secs, &tm);
  return clockparts{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace platform
