// The parameter record (.PRM file, one 564-byte record, version 2).
#pragma once
#include "common/fields.h"

constexpr std::size_t kPrmLength = 564;
constexpr int16_t kPrmVersion = 2;

struct prmrecord {
  int16_t version = 0;
  int16_t bbstype = 0;
  textfield<60> bbsname{};
  textfield<60> sysopname{};
  int16_t comport = 0;
  textfield<60> logfile{};
  textfield<60> syspath{};
  textfield<60> ansifile{};
  textfield<60> asciifile{};
  textfield<60> gamefile{};
  textfield<60> prompt{};
  int16_t helplevel = 0;
  int16_t task = 0;
  int32_t locked = 0;
  int16_t snoop = 0;
  textfield<60> debugfile{};
  int32_t mintime = 0;
  int16_t reminder = 0;
  int16_t timeout = 0;

  void load(const uint8_t* p);
  void store(uint8_t* p) const;
};

// The record as the configuration program first writes it.
prmrecord defaultprm();
