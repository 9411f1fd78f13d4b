/*
 * Loads and stores the parameter record through the one prmfields table, so both use the same
 * offsets; p must span all 564 bytes.
 */
#include "common/prmrecord.h"

void prmrecord::load(const uint8_t* p) { prmfields(*this, fieldloader{p}); }
void prmrecord::store(uint8_t* p) const { prmfields(*this, fieldstorer{p}); }

prmrecord defaultprm() {
  // The debugfile field is not set below and keeps its NUL bytes, which fieldtrim removes just
  // like blanks.
  prmrecord r;
  r.version = kPrmVersion;
  r.bbstype = 1;
  setfield(r.bbsname, "My Fantastic BBS");
  setfield(r.sysopname, "Check your Driver's Licence");
  r.comport = 0;
  setfield(r.logfile, "c:\\opus\\tavrnx.log");
  setfield(r.syspath, "c:\\opus\\");
  setfield(r.ansifile, "c:\\opus\\misc\\tavernix.gbs");
  setfield(r.asciifile, "c:\\opus\\misc\\tavernix.bbs");
  setfield(r.gamefile, "c:\\opus\\tavernix.gam");
  setfield(r.prompt, "Your Selection ? ");
  r.helplevel = -1;
  r.task = 1;
  r.locked = 0;
  r.snoop = -1;
  r.mintime = 10;
  r.reminder = 60;
  r.timeout = 120;
  return r;
}
