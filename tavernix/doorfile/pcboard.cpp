/*
 * Formats rates, times and dates for the PCBoard writers, and fetches the placeholder passwords
 * from the site settings. The date and time helpers cut fixed columns from a clockreading the
 * caller supplies, so fields built from one reading agree.
 */
#include "tavernix/doorfile/pcboard.h"

#include "common/helpers.h"
#include "platform/host/clock.h"
#include "platform/host/settings.h"

const char* const kPcbSystemText = "Tavernix project - door menus";

std::string ratetext(const dorparmrecord& dp, std::size_t width) {
  const std::string digits = longtext(dp.doorbaud);
  if (digits.size() >= width) return digits.substr(0, width);
  return std::string(width - digits.size(), ' ') + digits;
}

std::string ratetextfour(const dorparmrecord& dp) {
  return localsession(dp) ? "Loca" : ratetext(dp, 4);
}

double logonseconds() {
  double seconds = platform::clocktimer();
  // Exactly 300 stays 300, while 301 becomes 1.
  if (seconds > 300) seconds -= 300;
  return seconds;
}

std::string lastcalltime(const clockreading& now) {
  std::string hhmm = now.time.substr(0, 5);
  // Text order equals hour order for two digits: "02:59" stays, "03:15" becomes "01:15".
  if (hhmm.size() == 5 && hhmm.compare(0, 2, "02") > 0) hhmm.replace(0, 2, "01");
  return hhmm;
}

std::string shortdate(const clockreading& now) {
  // Skips the century: 12-31-1991 gives 12-31-91.
  return now.date.substr(0, 6) + now.date.substr(8, 2);
}

std::string packeddate(const clockreading& now) {
  return now.date.substr(8, 2) + now.date.substr(0, 2) + now.date.substr(3, 2);
}

std::string lastdigit(int32_t n) {
  int32_t d = n % 10;
  // The remainder takes the sign of n.
  if (d < 0) d = -d;
  return longtext(d);
}

std::string sysopplaceholder() { return platform::settings().sysop_password; }

std::string datplaceholder() { return platform::settings().dat_password; }
