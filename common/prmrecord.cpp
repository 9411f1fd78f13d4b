#include "common/prmrecord.h"

namespace {
template <class R, class V>
void visit(R& r, const V& v) {
  v(0, r.version);
  v(2, r.bbstype);
  v(4, r.bbsname);
  v(64, r.sysopname);
  v(124, r.comport);
  v(126, r.logfile);
  v(186, r.syspath);
  v(246, r.ansifile);
  v(306, r.asciifile);
  v(366, r.gamefile);
  v(426, r.prompt);
  v(486, r.helplevel);
  v(488, r.task);
  v(490, r.locked);
  v(494, r.snoop);
  v(496, r.debugfile);
  v(556, r.mintime);
  v(560, r.reminder);
  v(562, r.timeout);
}
}  // namespace

void prmrecord::load(const uint8_t* p) { visit(*this, fieldloader{p}); }
void prmrecord::store(uint8_t* p) const { visit(*this, fieldstorer{p}); }

prmrecord defaultprm() {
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
