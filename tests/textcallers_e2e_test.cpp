// The text caller files of today's BBS packages inside the real program:
// DOOR32.SYS, DOOR.SYS and DORINFO1.DEF as those packages write them, read
// by a one-shot hand-off and checked through the exit record it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e_support.h"

namespace {

namespace x = e2e::exitrec;
namespace p = e2e::prm;

const char kWhen[] = "2026-03-12 14:10:30";

std::string pad(const std::string& s, std::size_t n) { return e2e::image(n).text(0, n, s).str(); }

// A node whose system directory is "BBS" on disk and "bbs\" in the .PRM;
// port 3, task 1, five minutes kept for the BBS, help level "follow BBS".
struct node {
  e2e::scratchdir dir;
  e2e::image prm = e2e::nodeprm();

  explicit node(int bbstype) {
    prm.i16(p::bbstype, bbstype)
        .text(p::syspath, 60, "bbs\\")
        .i16(p::helplevel, 0)
        .i16(p::comport, 3)
        .i32(p::mintime, 5)
        .text(p::logfile, 60, "node.log");
    dir.mkdir("BBS");
  }
  // One-shot hand-off of door A (a kind that writes no drop file); the
  // exit record it left, under whatever task the caller file gave.
  e2e::image run(const char* when = kWhen) {
    dir.write("node.prm", prm.bytes);
    dir.write("node.gam", e2e::gamesfile({e2e::door("A", "Door A", 17)}));
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = {"/Pnode.prm", "/SA"};
    o.faketime = when;
    o.env = env;
    const e2e::runresult r = e2e::run("tavernix", o);
    EXPECT_TRUE(e2e::endednormally(r)) << r.err;
    const std::vector<std::string> names = e2e::exitfiles(dir.path());
    EXPECT_EQ(names.size(), 1u);
    if (names.size() != 1) return e2e::image(x::length);
    exitname = names[0];
    return e2e::exitrecord(dir.file(names[0]));
  }
  std::string exitname;
  std::vector<std::pair<std::string, std::string>> env;
};

// What a reader should have put into the record.
struct caller {
  std::string username, firstname, lastname, location, privname;
  int privlevel, timeleft, ansi, tty, avatar;
  std::string graphics;
  long userbaud;
  int scrlength, comport, helplevel, localcaller, calls;
  std::string lastdate, lasttime, dataphone, voicephone;
  long uploaded, downloaded, posted;
  std::string parity = "N";
  int databits = 8, stopbits = 1;
};

// The got record with the caller fields of want written over it: any byte
// that differs is a field the reader filled wrongly (or one it should not
// have touched).
void expectcaller(const caller& c, const e2e::image& got) {
  ASSERT_EQ(got.bytes.size(), x::length);
  e2e::image want = got;
  want.text(x::username, 36, c.username)
      .text(x::firstname, 36, c.firstname)
      .text(x::lastname, 36, c.lastname)
      .text(x::location, 36, c.location)
      .text(x::userpassword, 16, "")
      .text(x::privname, 6, c.privname)
      .i16(x::userhelp, 0)
      .i16(x::scrwidth, 80)
      .i16(x::scrlength, c.scrlength)
      .i16(x::privlevel, c.privlevel)
      .i16(x::formfeed, 0)
      .i16(x::calls, c.calls)
      .text(x::lasttime, 5, c.lasttime)
      .text(x::lastdate, 10, c.lastdate)
      .i16(x::timeused, 0)
      .i16(x::tabs, 0)
      .i16(x::ansi, c.ansi)
      .i16(x::tty, c.tty)
      .i16(x::avatar, c.avatar)
      .i32(x::uploaded, c.uploaded)
      .i32(x::downloaded, c.downloaded)
      .i32(x::userbaud, c.userbaud)
      .i16(x::timeleft, c.timeleft)
      .text(x::graphics, 8, c.graphics)
      .i32(x::netmail, 0)
      .i32(x::posted, c.posted)
      .i32(x::lastread, 0)
      .text(x::dataphone, 10, c.dataphone)
      .text(x::voicephone, 10, c.voicephone)
      .text(x::parity, 1, c.parity)
      .i16(x::databits, c.databits)
      .i16(x::stopbits, c.stopbits)
      .i32(x::doorbaud, c.userbaud)
      .i16(x::tavernix + p::comport, c.comport)
      .i16(x::tavernix + p::helplevel, c.helplevel)
      .i16(x::localcaller, c.localcaller);
  EXPECT_EQ(e2e::exitdiff(want.bytes, got.bytes), "");
}

// A caller of a file with no last call and no phone numbers: those fields
// are never assigned. The hand-off's log line trims the privilege name and
// the graphics text in the record.
caller blankcaller() {
  caller c{};
  c.privname = "0";
  c.tty = -1;
  c.graphics = "TTY";
  c.lastdate = std::string(10, '\0');
  c.lasttime = std::string(5, '\0');
  c.dataphone = std::string(10, '\0');
  c.voicephone = std::string(10, '\0');
  c.scrlength = 24;
  c.comport = 3;
  c.helplevel = -1;
  return c;
}

// ---------------------------------------------------------------- DOOR32.SYS

// As a package writes it for a telnet caller run on a pseudo-terminal:
// comm type 2 with handle -1, so the caller is on standard I/O.
const std::vector<std::string> kDoor32 = {"2",  "-1",         "38400",  "Some BBS v1.12 (Linux)",
                                          "42", "John Smith", "Johnny", "100",
                                          "45", "1",          "3"};

TEST(TextCallers, Door32FromAPseudoTerminalPackage) {
  for (const char* end : {"\r\n", "\n", "\n\r"}) {
    SCOPED_TRACE(end[0] == '\r' ? "CR LF" : end[1] == '\r' ? "LF CR" : "LF");
    node n(5);
    n.dir.write("BBS/door32.sys", e2e::textlines(kDoor32, end));
    const e2e::image got = n.run();
    EXPECT_EQ(n.exitname, "txexit3.A");  // the node of line 11
    caller c = blankcaller();
    c.username = "John Smith";
    c.firstname = "John";
    c.lastname = "Smith";
    c.privname = "100";
    c.privlevel = 100;
    c.timeleft = 40;
    c.ansi = -1;
    c.tty = 0;
    c.graphics = "ANSI";
    c.userbaud = 38400;
    expectcaller(c, got);
    EXPECT_EQ(got.geti16(x::tavernix + p::task), 3);
  }
}

// One line changed at a time, and the fields it moves.
TEST(TextCallers, Door32Variants) {
  struct row {
    const char* what;
    int line;  // 1-based line replaced
    const char* value;
    int comport, localcaller, ansi, avatar, tty;
    long userbaud;
  } rows[] = {
      {"local", 1, "0", 255, -1, -1, 0, 0, 0},
      {"serial", 1, "1", 3, 0, -1, 0, 0, 38400},
      {"plain", 10, "0", 3, 0, 0, 0, -1, 38400},
      {"avatar", 10, "2", 3, 0, 0, -1, 0, 38400},
      {"rip", 10, "3", 3, 0, -1, 0, 0, 38400},
      {"handle not open", 2, "77", 3, 0, -1, 0, 0, 38400},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    node n(5);
    std::vector<std::string> l = kDoor32;
    l[static_cast<std::size_t>(r.line - 1)] = r.value;
    n.dir.write("BBS/DOOR32.SYS", e2e::textlines(l));
    const e2e::image got = n.run();
    EXPECT_EQ(got.geti16(x::tavernix + p::comport), r.comport);
    EXPECT_EQ(got.geti16(x::localcaller), r.localcaller);
    EXPECT_EQ(got.geti16(x::ansi), r.ansi);
    EXPECT_EQ(got.geti16(x::avatar), r.avatar);
    EXPECT_EQ(got.geti16(x::tty), r.tty);
    EXPECT_EQ(got.geti32(x::userbaud), r.userbaud);
  }
}

// ---------------------------------------------------------------- DOOR.SYS

// The 52-line form with LF ends and dashed dates.
const std::vector<std::string> kDoorSys = {"COM1:",
                                           "115200",
                                           "8",
                                           "2",
                                           "115200",
                                           "Y",
                                           "N",
                                           "Y",
                                           "Y",
                                           "Mary Ann Jones",
                                           "Portland, OR",
                                           "503-555-0100",
                                           "503-555-0199",
                                           "PASSWORD",
                                           "60",
                                           "17",
                                           "03-01-26",
                                           "2730",
                                           "45",
                                           "GR",
                                           "40",
                                           "Y",
                                           "1,2",
                                           "1",
                                           "12-31-99",
                                           "9",
                                           "Z",
                                           "12",
                                           "34",
                                           "0",
                                           "9999",
                                           "01-01-70",
                                           "/bbs/",
                                           "/bbs/gen/",
                                           "Sam Sysop",
                                           "MaryJ",
                                           "00:00",
                                           "Y",
                                           "N",
                                           "Y",
                                           "7",
                                           "0",
                                           "03-01-26",
                                           "14:05",
                                           "21:40",
                                           "0",
                                           "0",
                                           "100",
                                           "200",
                                           "comment",
                                           "3",
                                           "56"};

TEST(TextCallers, DoorSysFullForm) {
  node n(6);
  n.dir.write("BBS/door.sys", e2e::textlines(kDoorSys, "\n"));
  const e2e::image got = n.run();
  EXPECT_EQ(n.exitname, "txexit2.A");
  caller c = blankcaller();
  c.username = "Mary Ann Jones";
  c.firstname = "Mary";
  c.lastname = "Ann Jones";
  c.location = "Portland  OR";
  c.privname = "60";
  c.privlevel = 60;
  c.timeleft = 40;  // the minutes of line 19, not the seconds of line 18
  c.ansi = -1;
  c.tty = 0;
  c.graphics = "ANSI";
  c.userbaud = 115200;
  c.scrlength = 40;
  c.comport = 0;
  c.helplevel = 0;  // an expert: the menu file is not shown
  c.calls = 17;
  c.lastdate = "03-01-26";
  c.lasttime = "21:40";
  c.voicephone = "503-555-01";
  c.dataphone = "503-555-01";
  c.uploaded = 12;
  c.downloaded = 34;
  c.posted = 56;
  expectcaller(c, got);
}

// The 31-line short form of a local session, CR LF, slashed date, no
// minutes line: the seconds count.
TEST(TextCallers, DoorSysShortFormLocal) {
  node n(6);
  std::vector<std::string> l(kDoorSys.begin(), kDoorSys.begin() + 31);
  l[0] = "COM0";
  l[1] = "0";
  l[16] = "03/01/26";
  l[18] = "";
  l[19] = "NG";
  l[21] = "N";
  n.dir.write("BBS/DOOR.SYS", e2e::textlines(l));
  const e2e::image got = n.run();
  EXPECT_EQ(got.geti16(x::tavernix + p::comport), 255);
  EXPECT_EQ(got.geti16(x::localcaller), -1);
  EXPECT_EQ(got.geti16(x::timeleft), 40);  // 2730 s is 45 minutes, less 5
  EXPECT_EQ(got.gettext(x::lastdate, 10), pad("03-01-26", 10));
  EXPECT_EQ(got.gettext(x::lasttime, 5), pad("", 5));
  EXPECT_EQ(got.geti16(x::tty), -1);
  EXPECT_EQ(got.geti16(x::tavernix + p::helplevel), -1);  // a novice sees the menu
  EXPECT_EQ(got.gettext(x::username, 36), pad("Mary Ann Jones", 36));
}

// COM0 with a rate is a caller on a line that is no serial port: the .PRM's.
TEST(TextCallers, DoorSysComZeroWithARateIsRemote) {
  node n(6);
  std::vector<std::string> l = kDoorSys;
  l[0] = "COM0:";
  n.dir.write("BBS/DOOR.SYS", e2e::textlines(l));
  const e2e::image got = n.run();
  EXPECT_EQ(got.geti16(x::tavernix + p::comport), 3);
  EXPECT_EQ(got.geti16(x::localcaller), 0);
}

// ---------------------------------------------------------------- DORINFO

TEST(TextCallers, DorinfoAsPackagesWriteIt) {
  struct row {
    const char* file;
    int task;
    const char* comline;
    const char* baudline;
    const char* graphics;
    int comport, ansi;
    long rate;
    const char* parity;
    int databits;
  } rows[] = {
      {"BBS/dorinfo1.def", 1, "COM1", "57600", "2", 0, -1, 57600, "N", 8},
      {"BBS/DORINFO1.DEF", 1, "COM2", "19200 BAUD,E,7,1", "1", 1, -1, 19200, "E", 7},
      {"BBS/DORINFO3.DEF", 3, "COM1", "38400 BAUD,N,8,1", "0", 0, 0, 38400, "N", 8},
      {"BBS/DORINFO1.DEF", 3, "COM1", "38400", "1", 0, -1, 38400, "N", 8},  // node 3, file 1
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.file) + " " + r.baudline);
    node n(7);
    n.prm.i16(p::task, r.task);
    n.dir.write(r.file, e2e::textlines({"Some BBS", "SAM", "SAM", r.comline, r.baudline, "0",
                                        "JOHN", "SMITH", "SPRINGFIELD", r.graphics, "30", "25"}));
    const e2e::image got = n.run();
    caller c = blankcaller();
    c.username = "JOHN SMITH";
    c.firstname = "JOHN";
    c.lastname = "SMITH";
    c.location = "SPRINGFIELD";
    c.privname = "30";
    c.privlevel = 30;
    c.timeleft = 20;
    c.ansi = r.ansi;
    c.tty = r.ansi != 0 ? 0 : -1;
    c.graphics = r.ansi != 0 ? "ANSI" : "TTY";
    c.userbaud = r.rate;
    c.comport = r.comport;
    c.parity = r.parity;
    c.databits = r.databits;
    expectcaller(c, got);
  }
}

// ---------------------------------------------------------------- all three

// Short and garbled files: what is there is read, the rest defaults, and the
// call goes on (a remote caller left without minutes is refused the door, a
// local one gets his hour); a missing or empty file is fatal 1.
TEST(TextCallers, ShortGarbledMissingAndEmpty) {
  struct row {
    int bbstype;
    const char* file;
    std::string bytes;
    int fatalcode;
  } rows[] = {
      {5, "BBS/DOOR32.SYS", "2\r\n3\r\n", 4},
      {5, "BBS/DOOR32.SYS", "x\ny\n-99999999999999\n\n\n\xff\xfe\nq\nz\n\n\n\n\n\n", 4},
      {6, "BBS/DOOR.SYS", "COM\r\n", 0},
      {6, "BBS/DOOR.SYS", std::string(100000, 'A') + "\r\n\r\r\n\n" + std::string(70, '\0'), 0},
      {7, "BBS/DORINFO1.DEF", "Some BBS\rSAM\rSAM\rCOM99999999\r,,,\r", 0},
      {7, "BBS/DORINFO1.DEF", std::string("\0\0\0\n", 4), 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.bbstype) + " " + std::to_string(r.bytes.size()));
    node n(r.bbstype);
    n.dir.write(r.file, r.bytes);
    const e2e::image got = n.run();
    EXPECT_EQ(got.geti16(x::fatalcode), r.fatalcode);
    EXPECT_EQ(got.geti16(x::scrlength), 24);
  }
  struct gone {
    int bbstype;
    const char* empty;  // nullptr: missing
    const char* message;
  } missing[] = {
      {5, nullptr, "Cant Find bbs\\DOOR32.SYS"},
      {6, "BBS/door.sys", "Cant Find bbs\\DOOR.SYS"},
      {7, nullptr, "Cant Find bbs\\DORINFO1.DEF"},
  };
  for (const gone& g : missing) {
    SCOPED_TRACE(g.message);
    node n(g.bbstype);
    if (g.empty) n.dir.write(g.empty, "");
    const e2e::image got = n.run();
    EXPECT_EQ(n.exitname, "txexit1.$$1");
    EXPECT_EQ(got.geti16(x::fatalcode), 1);
    EXPECT_EQ(got.gettext(x::fatalmsg, 60), pad(g.message, 60));
  }
}

// Each text format with its minutes-left and security lines set.
struct textformat {
  int bbstype;
  const char* file;
  std::string (*bytes)(const std::string& minutes, const std::string& security);
};

const textformat kTextFormats[] = {
    {5, "BBS/DOOR32.SYS",
     [](const std::string& minutes, const std::string& security) {
       std::vector<std::string> l = kDoor32;
       l[7] = security;
       l[8] = minutes;
       return e2e::textlines(l);
     }},
    {6, "BBS/DOOR.SYS",
     [](const std::string& minutes, const std::string& security) {
       std::vector<std::string> l = kDoorSys;
       l[14] = security;
       l[18] = minutes;
       return e2e::textlines(l);
     }},
    {7, "BBS/DORINFO1.DEF",
     [](const std::string& minutes, const std::string& security) {
       return e2e::textlines({"Some BBS", "SAM", "SAM", "COM1", "57600", "0", "JOHN", "SMITH",
                              "SPRINGFIELD", "1", security, minutes});
     }},
};

// Values beyond the 16-bit fields are held at their limit, not dropped to 0
// (99999 minutes is no "Time Expired", security 65535 no privilege 0);
// negative minutes stay negative. Five minutes are kept for the BBS.
TEST(TextCallers, MinutesAndSecurityBeyondTheFieldAreHeld) {
  struct row {
    const char *minutes, *security;
    int timeleft, privlevel;
  } rows[] = {
      {"99999", "65535", 32767, 32767},
      {"32768", "32768", 32763, 32767},  // the five come off the value read
      {"99999999999", "99999999999", 32767, 32767},
      {"-20", "-3", -25, -3},
      {"-99999", "10", -32768, 10},
  };
  for (const textformat& f : kTextFormats) {
    for (const row& r : rows) {
      SCOPED_TRACE(std::string(f.file) + " " + r.minutes + " " + r.security);
      node n(f.bbstype);
      n.dir.write(f.file, f.bytes(r.minutes, r.security));
      const e2e::image got = n.run();
      EXPECT_EQ(got.geti16(x::timeleft), r.timeleft);
      EXPECT_EQ(got.geti16(x::privlevel), r.privlevel);
    }
  }
}

// A file the BBS wrote once for the call, 30 minutes before this pass of the
// launcher: the caller has spent those minutes in doors.
TEST(TextCallers, MinutesCountFromTheFileTimeStamp) {
  for (const textformat& f : kTextFormats) {
    SCOPED_TRACE(f.file);
    node n(f.bbstype);
    n.env = {{"NO_FAKE_STAT", "1"}};  // the stamp as set here
    e2e::stampfile(n.dir.write(f.file, f.bytes("45", "100")), e2e::utc(2026, 3, 12, 13, 40, 30));
    const e2e::image got = n.run();
    EXPECT_EQ(got.geti16(x::timeleft), 45 - 30 - 5);
  }
}

// The file's age is counted in UTC: two minutes across a daylight-saving
// switch in Berlin are two minutes, not 62 (spring) or -58 (autumn).
TEST(TextCallers, MinutesAcrossADaylightSavingSwitch) {
  const struct {
    const char* now;  // Berlin's time, two minutes after the stamp
    std::time_t stamp;
  } rows[] = {
      {"2027-03-28 03:01:00", e2e::utc(2027, 3, 28, 0, 59, 0)},   // 01:59 CET
      {"2027-10-31 02:01:00", e2e::utc(2027, 10, 31, 0, 59, 0)},  // 02:59 CEST
  };
  for (const textformat& f : kTextFormats) {
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(f.file) + " " + r.now);
      node n(f.bbstype);
      n.env = {{"NO_FAKE_STAT", "1"}, {"TZ", "Europe/Berlin"}};
      e2e::stampfile(n.dir.write(f.file, f.bytes("60", "100")), r.stamp);
      const e2e::image got = n.run(r.now);
      EXPECT_EQ(got.geti16(x::fatalcode), 0);
      EXPECT_EQ(got.geti16(x::timeleft), 60 - 2 - 5);
    }
  }
}

// A stamp in the future counts as written now: never more minutes than the
// file gives. One from 1970 leaves none, and the hand-off is refused as the
// menu would refuse it (so is one with no minutes at all).
TEST(TextCallers, StampsInTheFutureOrLongAgo) {
  const std::time_t now = e2e::utc(2026, 3, 12, 14, 10, 30);
  const struct {
    std::time_t stamp;
    const char* minutes;
    int timeleft, fatalcode;
  } rows[] = {
      {now + 600, "60", 55, 0},
      {now + 86400, "60", 55, 0},
      {now + 366 * 86400, "60", 55, 0},
      {e2e::utc(2070, 1, 1, 0, 0, 0), "60", 55, 0},
      {0, "60", -32768, 4},
      {now, "5", 0, 4},
      {now, "0", -5, 4},
  };
  for (const textformat& f : kTextFormats) {
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(f.file) + " " + std::to_string(r.stamp) + " " + r.minutes);
      node n(f.bbstype);
      n.env = {{"NO_FAKE_STAT", "1"}};
      e2e::stampfile(n.dir.write(f.file, f.bytes(r.minutes, "100")), r.stamp);
      const e2e::image got = n.run();
      EXPECT_EQ(got.geti16(x::timeleft), r.timeleft);
      EXPECT_EQ(got.geti16(x::fatalcode), r.fatalcode);
      EXPECT_EQ(n.exitname.substr(n.exitname.find('.')), r.fatalcode == 0 ? ".A" : ".$$4");
    }
  }
}

// A file with no line ends is read no further than a caller file can be: a
// sparse DOOR32.SYS of 64 GiB is no slower than a small one.
TEST(TextCallers, AFileWithNoLineEndsIsNotReadToItsEnd) {
  node n(5);
  n.prm.text(p::debugfile, 60, "node.dbg");
  const std::string path = n.dir.write("BBS/DOOR32.SYS", "2");
  std::filesystem::resize_file(path, 64ull << 30);
  const e2e::image got = n.run();
  EXPECT_EQ(got.geti16(x::fatalcode), 4);  // no minutes in what is read: no door
  EXPECT_NE(e2e::readfile(n.dir.file("node.dbg")).find("did not end within 65536 bytes"),
            std::string::npos);
}

}  // namespace
