// Day numbers and seconds since midnight, read digit by digit as the BBS
// files and the clock write them ("MM-DD-YY", "MM-DD-YYYY", "HH:MM:SS").
#include <array>

#include "common/helpers.h"

namespace {

constexpr int16_t kBadDay = -32768;
constexpr std::array<int, 12> kDaysBefore = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Reads one digit at pos after the separators that may precede it; false at
// the end of the text. No validity test: a digit is its code minus 48.
bool nextdigit(std::string_view text, std::size_t& pos, std::string_view skip, bool skipdot,
               int& value) {
  if (pos < text.size() && skip.find(text[pos]) != std::string_view::npos) ++pos;
  if (skipdot && pos < text.size() && text[pos] == '.') ++pos;
  if (pos >= text.size()) return false;
  value = static_cast<unsigned char>(text[pos++]) - 48;
  return true;
}

}  // namespace

int16_t daynumber(std::string_view date) {
  std::size_t pos = 0;
  int d[8] = {};
  // Month and day; the text may not end before the day is complete.
  for (int i = 0; i < 4; ++i)
    if (!nextdigit(date, pos, "/-", true, d[i])) return kBadDay;
  // A two-digit year, or four digits when characters follow the sixth.
  // A text that ends inside the year is invalid.
  for (int i = 4; i < 6; ++i)
    if (!nextdigit(date, pos, "/-", true, d[i])) return kBadDay;
  const int month = 10 * d[0] + d[1];
  const int day = 10 * d[2] + d[3];
  long year = 10 * d[4] + d[5];
  bool fourdigits = false;
  if (pos < date.size()) {
    for (int i = 6; i < 8; ++i)
      if (!nextdigit(date, pos, "/-", true, d[i])) return kBadDay;
    year = 100 * year + 10 * d[6] + d[7];
    fourdigits = true;
  }
  // Month 0 (or below) has no place in the month table.
  if (month < 1 || month > 12 || day > 31) return kBadDay;
  if (fourdigits && year < 1900) return kBadDay;
  // Two-digit years 00..79 are 2000..2079, 80..99 are 1980..1999.
  long y = fourdigits ? year - 1900 : year;
  if (!fourdigits && y >= 0 && y < 80) y += 100;
  // The days of the whole years since 1980 with their leap days, then those
  // of the year's whole months, its leap day when past February, and the day.
  const long leap = y >= 80 ? (y - 77) / 4 : (y - 80) / 4;
  long result = (y - 80) * 365 + leap + kDaysBefore[month - 1] + day;
  if ((y % 4 == 0 || y % 100 == 0) && month > 2) ++result;
  // A day number that does not fit in 16 bits is as unusable as a bad date.
  if (result < -32767 || result > 32767) return kBadDay;
  return static_cast<int16_t>(result);
}

int32_t timesecs(std::string_view time) {
  std::size_t pos = 0;
  int d[6] = {};
  // Digits missing at the end of a short text count as 0 ("12:30" = 12:30:00).
  for (int i = 0; i < 6; ++i)
    if (!nextdigit(time, pos, ":", false, d[i])) break;
  return (10 * d[0] + d[1]) * 3600 + (10 * d[2] + d[3]) * 60 + (10 * d[4] + d[5]);
}
