#include "common/dorparm.h"

namespace {
template <class R, class V>
void visit(R& r, const V& v) {
  v(0, r.area);
  v(40, r.banner);
  v(120, r.oneshot);
  v(122, r.prmfile);
  v(1059, r.menufile);
  v(1119, r.username);
  v(1155, r.firstname);
  v(1191, r.lastname);
  v(1227, r.location);
  v(1263, r.userpassword);
  v(1279, r.privname);
  v(1285, r.userhelp);
  v(1287, r.scrwidth);
  v(1289, r.scrlength);
  v(1291, r.privlevel);
  v(1293, r.formfeed);
  v(1295, r.calls);
  v(1297, r.lasttime);
  v(1302, r.lastdate);
  v(1312, r.timeused);
  v(1314, r.tabs);
  v(1316, r.ansi);
  v(1318, r.tty);
  v(1320, r.avatar);
  v(1322, r.uploaded);
  v(1326, r.downloaded);
  v(1330, r.userbaud);
  v(1334, r.timeleft);
  v(1336, r.graphics);
  v(1344, r.netmail);
  v(1348, r.posted);
  v(1352, r.lastread);
  v(1356, r.dataphone);
  v(1366, r.voicephone);
  v(1376, r.sysopfirst);
  v(1412, r.sysoplast);
  v(1448, r.localrows);
  v(1450, r.localcols);
  v(1452, r.desqview);
  v(1454, r.dvversion);
  v(1464, r.overwrite);
  v(1466, r.selection);
  v(1476, r.fatalcode);
  v(1478, r.fatalmsg);
  v(1538, r.doorbaud);
  v(1542, r.parity);
  v(1543, r.databits);
  v(1545, r.stopbits);
  v(1547, r.statusrow);
  v(1549, r.debug);
  v(1551, r.syscalls);
  v(1555, r.lastcaller);
  v(1590, r.localcaller);
}
}  // namespace

void dorparmrecord::load(const uint8_t* p) {
  visit(*this, fieldloader{p});
  tavernix.load(p + kDorparmPrmOffset);
  game.load(p + kDorparmGameOffset);
}

void dorparmrecord::store(uint8_t* p) const {
  visit(*this, fieldstorer{p});
  tavernix.store(p + kDorparmPrmOffset);
  game.store(p + kDorparmGameOffset);
}

void dorparmrecord::storeforexit(uint8_t* p) const {
  dorparmrecord copy = *this;
  setfield(copy.userpassword, "");
  setfield(copy.game.password, "");
  copy.store(p);
}
