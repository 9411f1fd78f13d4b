/*
 * Both directions walk the gamfields table, so load and store cannot disagree on an offset; p must
 * span all 293 bytes.
 */
#include "common/gamrecord.h"

void gamrecord::load(const uint8_t* p) { gamfields(*this, fieldloader{p}); }
void gamrecord::store(uint8_t* p) const { gamfields(*this, fieldstorer{p}); }

long gamrecordcount(long filesize) {
  if (filesize <= 0) return 0;
  const long len = static_cast<long>(kGamLength);
  // 146 bytes give 292 / 293 = 0 records, 147 give 293 / 293 = 1.
  return (filesize + len / 2) / len;  // a partial record of 147 bytes or more counts
}

gamrecord newgame() {
  gamrecord g;
  setfield(g.name, "New Game");
  g.active = -1;
  setfield(g.option, "!!!");
  setfield(g.path, "");
  g.fossil = 0;
  g.maxtime = 60;
  setfield(g.offline, "This Selection is Off-Line");
  setfield(g.loading, "Loading.. just a moment..");
  setfield(g.comment, "Have you sent your postcard ?");
  return g;
}
