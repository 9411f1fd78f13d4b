// The clock as the callers database keeps it: the day that minutes used are
// counted for (the local date, "YYYY-MM-DD") and UTC seconds.
#pragma once
#include <string>

#include "platform/host/clock.h"

// Whole seconds of UTC: the stamps of calls and the spans counted from them.
inline long long utcnow() { return static_cast<long long>(platform::utcseconds()); }

inline std::string today() {
  const std::string d = platform::clockdate();  // "MM-DD-YYYY"
  return d.substr(6, 4) + "-" + d.substr(0, 2) + "-" + d.substr(3, 2);
}
