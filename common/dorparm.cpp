/*
 * Loads and stores the session record through one field table; exit images blank passwords in a
 * copy, sparing the live record.
 */
#include "common/dorparm.h"

void dorparmrecord::load(const uint8_t* p) { dorparmfields(*this, fieldloader{p}); }

void dorparmrecord::store(uint8_t* p) const { dorparmfields(*this, fieldstorer{p}); }

void dorparmrecord::storeforexit(uint8_t* p) const {
  dorparmrecord copy = *this;
  setfield(copy.userpassword, "");
  setfield(copy.game.password, "");
  copy.store(p);
}
