/*
 * Strips blanks and zero bytes before strtod, so "1 2" reads as 12, and refuses overflow to
 * infinity.
 */
#include "tavercfg/numbertext.h"

#include <cmath>
#include <cstdlib>

bool readnumber(const std::string& text, double& value) {
  std::string digits;
  for (char c : text)
    if (c != ' ' && c != '\0') digits += c;
  const char* start = digits.c_str();
  char* end = nullptr;
  value = std::strtod(start, &end);
  if (end == start) value = 0;
  if (!std::isfinite(value)) return false;
  value = std::nearbyint(value);
  return true;
}
