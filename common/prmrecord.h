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

// The record's field table (see fields.h).
template <class R, class V>
void prmfields(R& r, V&& v) {
  v("version", 0, r.version);  // only 2 is accepted
  v("bbstype", 2, r.bbstype);  // which caller file to read
  v("bbsname", 4, r.bbsname);
  v("sysopname", 64, r.sysopname);
  v("comport", 124, r.comport);  // zero-based port; the local port index for none
  v("logfile", 126, r.logfile);  // blank: no log
  v("syspath", 186, r.syspath);  // directory of the BBS's caller files
  v("ansifile", 246, r.ansifile);
  v("asciifile", 306, r.asciifile);
  v("gamefile", 366, r.gamefile);
  v("prompt", 426, r.prompt);
  v("helplevel", 486, r.helplevel);  // -1 always show the menu, 0 follow the caller's
  v("task", 488, r.task);            // node number
  v("locked", 490, r.locked);        // locked port rate; 0 not locked
  v("snoop", 494, r.snoop);          // local display of the caller's screen
  v("debugfile", 496, r.debugfile);  // blank: no debugging
  v("mintime", 556, r.mintime);      // minutes kept for the return to the BBS
  v("reminder", 560, r.reminder);    // seconds idle before the reminder
  v("timeout", 562, r.timeout);      // seconds idle before the caller is sent back
}

// The record as the configuration program first writes it.
prmrecord defaultprm();
