// The games record (.GAM file, 293-byte records numbered from 1).
#pragma once
#include "common/fields.h"

constexpr std::size_t kGamLength = 293;
constexpr std::size_t kGamOptionOffset = 92;  // the option letters

struct gamrecord {
  textfield<30> name{};
  int16_t active = 0;
  textfield<60> offline{};
  textfield<3> option{};
  textfield<60> path{};
  int16_t doortype = 0;
  int16_t fossil = 0;
  int16_t maxtime = 0;
  int16_t privil = 0;
  textfield<10> password{};
  textfield<60> comment{};
  textfield<60> loading{};

  void load(const uint8_t* p);
  void store(uint8_t* p) const;
};

// Number of records in a games file of the given size (rounded to the nearest).
long gamrecordcount(long filesize);
