// The fixed clock the writer and reader tests share: local time as seconds
// since the epoch, read through the clock seam, and a whole-file reader.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace clockkit {

// Seconds since the epoch of a local date and time, as the clock seam takes it.
inline double localinstant(int year, int month, int day, int hour, int minute, int second) {
  // Days from civil (proleptic Gregorian), 1970-01-01 = 0.
  const int y = month <= 2 ? year - 1 : year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int mp = (month + 9) % 12;
  const int doy = (153 * mp + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long long days = static_cast<long long>(era) * 146097 + doe - 719468;
  return static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second);
}

inline double& fixedclock() {
  static double t = 0;
  return t;
}
inline double readfixedclock() { return fixedclock(); }

inline void setclock(int year, int month, int day, int hour, int minute, int second) {
  fixedclock() = localinstant(year, month, day, hour, minute, second);
}

inline std::string readfile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace clockkit
