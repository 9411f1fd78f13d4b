// One reading of the clock, for the routines that need date and time of the
// same instant.
#pragma once
#include <cstdint>
#include <string>

// Date "MM-DD-YYYY", time "HH:MM:SS" and that time in seconds since midnight,
// all of one instant: a reading that straddles midnight is taken again.
struct clockreading {
  std::string date;
  std::string time;
  int32_t secs = 0;
};
clockreading clocknow();
