// The session record (1592 bytes), written whole to the exit files.
#pragma once
#include "common/gamrecord.h"
#include "common/prmrecord.h"

constexpr std::size_t kDorparmLength = 1592;
constexpr std::size_t kDorparmPrmOffset = 202;
constexpr std::size_t kDorparmGameOffset = 766;

struct dorparmrecord {
  textfield<40> area{};
  textfield<80> banner{};
  int16_t oneshot = 0;
  textfield<80> prmfile{};
  prmrecord tavernix;
  gamrecord game;
  textfield<60> menufile{};
  textfield<36> username{};
  textfield<36> firstname{};
  textfield<36> lastname{};
  textfield<36> location{};
  textfield<16> userpassword{};
  textfield<6> privname{};
  int16_t userhelp = 0;
  int16_t scrwidth = 0;
  int16_t scrlength = 0;
  int16_t privlevel = 0;
  int16_t formfeed = 0;
  int16_t calls = 0;
  textfield<5> lasttime{};
  textfield<10> lastdate{};
  int16_t timeused = 0;
  int16_t tabs = 0;
  int16_t ansi = 0;
  int16_t tty = 0;
  int16_t avatar = 0;
  int32_t uploaded = 0;
  int32_t downloaded = 0;
  int32_t userbaud = 0;
  int16_t timeleft = 0;
  textfield<8> graphics{};
  int32_t netmail = 0;
  int32_t posted = 0;
  int32_t lastread = 0;
  textfield<10> dataphone{};
  textfield<10> voicephone{};
  textfield<36> sysopfirst{};
  textfield<36> sysoplast{};
  int16_t localrows = 0;
  int16_t localcols = 0;
  int16_t desqview = 0;
  textfield<10> dvversion{};
  int16_t overwrite = 0;
  textfield<10> selection{};
  int16_t fatalcode = 0;
  textfield<60> fatalmsg{};
  int32_t doorbaud = 0;
  textfield<1> parity{};
  int16_t databits = 0;
  int16_t stopbits = 0;
  int16_t statusrow = 0;
  int16_t debug = 0;
  int32_t syscalls = 0;
  textfield<35> lastcaller{};
  int16_t localcaller = 0;

  void load(const uint8_t* p);
  void store(uint8_t* p) const;
  // The image written to exit files and the debug copy: both password fields blank.
  void storeforexit(uint8_t* p) const;
};

// The record's field table (see fields.h), the two sub-records at their offsets.
template <class R, class V>
void dorparmfields(R& r, V&& v) {
  v("area", 0, r.area);                                   // name of the step running now
  v("banner", 40, r.banner);                              // program banner line
  v("oneshot", 120, r.oneshot);                           // -1: selection from the command line
  v("prmfile", 122, r.prmfile);                           // parameter file name
  prmfields(r.tavernix, fieldsat(kDorparmPrmOffset, v));  // 202..765
  gamfields(r.game, fieldsat(kDorparmGameOffset, v));     // 766..1058
  v("menufile", 1059, r.menufile);                        // menu file shown to this caller
  v("username", 1119, r.username);                        // caller's full name
  v("firstname", 1155, r.firstname);
  v("lastname", 1191, r.lastname);
  v("location", 1227, r.location);          // caller's city
  v("userpassword", 1263, r.userpassword);  // caller's BBS password
  v("privname", 1279, r.privname);          // caller's privilege as a name
  v("userhelp", 1285, r.userhelp);          // never filled
  v("scrwidth", 1287, r.scrwidth);          // columns
  v("scrlength", 1289, r.scrlength);        // lines
  v("privlevel", 1291, r.privlevel);        // caller's privilege value (security level)
  v("formfeed", 1293, r.formfeed);          // 0: line feeds instead of Ctrl-L
  v("calls", 1295, r.calls);
  v("lasttime", 1297, r.lasttime);  // last call, "HH:MM"
  v("lastdate", 1302, r.lastdate);  // last call
  v("timeused", 1312, r.timeused);  // minutes used
  v("tabs", 1314, r.tabs);          // 0: blanks instead of TAB
  v("ansi", 1316, r.ansi);
  v("tty", 1318, r.tty);
  v("avatar", 1320, r.avatar);
  v("uploaded", 1322, r.uploaded);
  v("downloaded", 1326, r.downloaded);
  v("userbaud", 1330, r.userbaud);  // connect rate; 0 for a local caller
  v("timeleft", 1334, r.timeleft);  // caller's minutes left
  v("graphics", 1336, r.graphics);  // graphics mode as text
  v("netmail", 1344, r.netmail);    // netmail credit
  v("posted", 1348, r.posted);
  v("lastread", 1352, r.lastread);
  v("dataphone", 1356, r.dataphone);
  v("voicephone", 1366, r.voicephone);
  v("sysopfirst", 1376, r.sysopfirst);  // sysop name to its first blank
  v("sysoplast", 1412, r.sysoplast);    // rest of the sysop name
  v("localrows", 1448, r.localrows);    // rows of the local screen
  v("localcols", 1450, r.localcols);    // columns of the local screen
  v("desqview", 1452, r.desqview);      // DESQview present
  v("dvversion", 1454, r.dvversion);    // DESQview version text
  v("overwrite", 1464, r.overwrite);    // -1: local output even with snoop off
  v("selection", 1466, r.selection);    // option the caller chose
  v("fatalcode", 1476, r.fatalcode);    // 0: none
  v("fatalmsg", 1478, r.fatalmsg);
  v("doorbaud", 1538, r.doorbaud);  // rate passed to the door
  v("parity", 1542, r.parity);      // "N", "E" or "O"
  v("databits", 1543, r.databits);
  v("stopbits", 1545, r.stopbits);
  v("statusrow", 1547, r.statusrow);  // row of the local status line
  v("debug", 1549, r.debug);
  v("syscalls", 1551, r.syscalls);        // never filled
  v("lastcaller", 1555, r.lastcaller);    // never filled
  v("localcaller", 1590, r.localcaller);  // -1: "L" switch
}
