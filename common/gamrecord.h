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

// The record's field table (see fields.h).
template <class R, class V>
void gamfields(R& r, V&& v) {
  v("name", 0, r.name);
  v("active", 30, r.active);    // -1 active, 0 off line
  v("offline", 32, r.offline);  // shown when off line
  v("option", kGamOptionOffset, r.option);
  v("path", 95, r.path);           // where the drop file goes, a prefix ending in "\"
  v("doortype", 155, r.doortype);  // drop-file kind
  v("fossil", 157, r.fossil);      // -1: the door drives the port itself
  v("maxtime", 159, r.maxtime);    // most minutes; 0 no limit
  v("privil", 161, r.privil);      // lowest caller privilege allowed
  v("password", 163, r.password);  // blank: none
  v("comment", 173, r.comment);    // the sysop's note
  v("loading", 233, r.loading);    // shown to the caller when the door starts
}

// Number of records in a games file of the given size (rounded to the nearest).
long gamrecordcount(long filesize);

// The game the configuration program inserts. Door type, privilege and
// password are those of a fresh record buffer (0, 0, NUL bytes); the games
// editor takes them from the game it inserts before.
gamrecord newgame();
