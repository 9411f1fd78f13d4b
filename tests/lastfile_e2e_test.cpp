// The caller readers inside the real program: a node whose parameter file
// names a BBS type, the caller files that BBS leaves, a one-shot hand-off
// under a fixed clock, and the caller part of the exit record it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e_support.h"

namespace {

namespace x = e2e::exitrec;
namespace p = e2e::prm;

using e2e::stampfile;
using e2e::utc;

// Day number of a date, 1 January 1980 = day 1.
long dayof(int year, int month, int day) {
  // Both times are midnights, so the division leaves no remainder, and the 1 added makes the first
  // day 1 rather than 0. 13 March 2026 is 16873 days after 1 January 1980 and so gives 16874.
  return static_cast<long>((utc(year, month, day, 0, 0, 0) - utc(1980, 1, 1, 0, 0, 0)) / 86400) + 1;
}

// Cuts as well as fills, so the result is exactly n characters whatever the length of s:
// "07-05-91" at 10 gets two blanks behind it.
std::string pad(const std::string& s, std::size_t n) {
  std::string t = s.substr(0, n);
  t.resize(n, ' ');
  return t;
}

// The BBS's system directory is "BBS" on disk and "bbs\" in the parameter file.
struct node {
  e2e::scratchdir dir;
  // A test may change this image until it calls run, which writes it to disk; a change made after
  // that does not reach the program.
  e2e::image prm = e2e::nodeprm();

  // The port of 3 and the help level of 0 are starting values that a reader may replace, so the
  // tests check both again in the exit record. The debug and log files go in the scratch directory
  // beside node.prm.
  explicit node(int bbstype) {
    prm.i16(p::bbstype, bbstype)
        .text(p::syspath, 60, "bbs\\")
        .i16(p::helplevel, 0)
        .i16(p::comport, 3)
        .text(p::debugfile, 60, "node.dbg")
        .text(p::logfile, 60, "node.log");
    dir.mkdir("BBS");
  }
  // One-shot hand-off of door A (a kind that writes no drop file).
  void run(const std::string& when) {
    // Both files are written here and not in the constructor, so that they carry what the test has
    // set in prm since then.
    dir.write("node.prm", prm.bytes);
    dir.write("node.gam", e2e::gamesfile({e2e::door("A", "Door A", 17)}));
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = {"/Pnode.prm", "/SA"};
    o.faketime = when;
    // File time stamps stay real: the Maximus reader counts from them.
    o.env = {{"NO_FAKE_STAT", "1"}};
    const e2e::runresult r = e2e::run("tavernix", o);
    // This holds for a fatal end too: the missing-file test below passes through here and finds
    // its error in the exit record.
    EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  }
  std::vector<std::string> debuglines() const {
    const std::string text = e2e::readfile(dir.file("node.dbg"));
    std::vector<std::string> lines;
    // Splits at CR LF. A last line without one is kept, with the end of the text as its end;
    // adding 2 then puts at beyond the text and stops the loop. A closing CR LF adds no empty
    // line.
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find("\r\n", at);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
};

// The caller part of a record after a one-shot hand-off. Graphics and the
// privilege name are trimmed by the hand-off's log line; the password is
// written as blanks.
struct caller {
  // The tests fill this struct by position, so a field added, removed or moved here must be
  // changed in each brace list below as well. Flags that are set are mostly expected as -1, not 1.
  std::string username, firstname, lastname, location, privname;
  int scrwidth, scrlength, privlevel, formfeed, calls;
  std::string lasttime, lastdate;
  int timeused, tabs, ansi, tty, avatar;
  long uploaded, downloaded, userbaud;
  int timeleft;
  std::string graphics;
  long netmail, posted, lastread;
  std::string dataphone, voicephone;
  int comport, helplevel, localcaller;
};

// The got record with the caller fields of want written over it: any byte
// that differs is a field the reader filled wrongly.
void expectcaller(const caller& c, const std::vector<uint8_t>& got) {
  // The size must be right before the fields are laid over the bytes. A failure here returns from
  // this helper only, and the calling test goes on.
  ASSERT_EQ(got.size(), x::length);
  e2e::image want(x::length);
  want.bytes = got;
  // Fields set with text are given their width and filled with blanks. Those set with raw are
  // written just as given, so the caller must supply the full width, as in "ANSI    " or a date
  // padded to 10. A raw string that is too short leaves the rest of its field as it was in got,
  // and so unchecked. The door's rate is expected to equal the caller's.
  want.text(x::username, 36, c.username)
      .text(x::firstname, 36, c.firstname)
      .text(x::lastname, 36, c.lastname)
      .text(x::location, 36, c.location)
      .text(x::userpassword, 16, "")
      .raw(x::privname, c.privname)
      .i16(x::userhelp, 0)
      .i16(x::scrwidth, c.scrwidth)
      .i16(x::scrlength, c.scrlength)
      .i16(x::privlevel, c.privlevel)
      .i16(x::formfeed, c.formfeed)
      .i16(x::calls, c.calls)
      .raw(x::lasttime, c.lasttime)
      .raw(x::lastdate, c.lastdate)
      .i16(x::timeused, c.timeused)
      .i16(x::tabs, c.tabs)
      .i16(x::ansi, c.ansi)
      .i16(x::tty, c.tty)
      .i16(x::avatar, c.avatar)
      .i32(x::uploaded, c.uploaded)
      .i32(x::downloaded, c.downloaded)
      .i32(x::userbaud, c.userbaud)
      .i16(x::timeleft, c.timeleft)
      .raw(x::graphics, c.graphics)
      .i32(x::netmail, c.netmail)
      .i32(x::posted, c.posted)
      .i32(x::lastread, c.lastread)
      .raw(x::dataphone, c.dataphone)
      .raw(x::voicephone, c.voicephone)
      .raw(x::parity, "N")
      .i16(x::databits, 8)
      .i16(x::stopbits, 1)
      .i32(x::doorbaud, c.userbaud)
      .i16(x::tavernix + p::comport, c.comport)
      .i16(x::tavernix + p::helplevel, c.helplevel)
      .i16(x::localcaller, c.localcaller);
  // Bytes outside the fields above were copied from got and cannot differ here; a difference
  // therefore lies in one of those fields.
  EXPECT_EQ(e2e::exitdiff(want.bytes, got), "");
}

// The lines from start on must follow in the debug file.
void expectdebug(const node& n, const std::vector<std::string>& want) {
  const std::vector<std::string> got = n.debuglines();
  // The search takes the first match only, and from there the wanted lines must follow without a
  // gap. The first line should therefore be one that does not occur earlier in the debug file. The
  // program indents these lines by four blanks, which are added here so that the tests can leave
  // them out.
  auto at = std::find(got.begin(), got.end(), "    " + want.front());
  ASSERT_NE(at, got.end()) << want.front();
  for (const std::string& line : want) {
    ASSERT_NE(at, got.end());
    EXPECT_EQ(*at++, "    " + line);
  }
}

// The names on disk are in upper case while the debug line shows them in lower case, so the file
// must be found regardless of case. The comma in the city comes out as a blank. The rate 38400 is
// above 32767, so its 16-bit word has to be read as unsigned, while the -1 two bytes on keeps its
// sign.
TEST(Readers, MaximusCaller) {
  node n(2);
  e2e::image rec(180);
  rec.raw(0, "John Smith")
      .raw(36, "Springfield, IL")
      .i16(110, 45)
      .raw(112, "SECRET")
      .i16(128, 1234)
      .raw(130, "\x06")
      .raw(132, "\x01")
      .raw(138, "\xA0")  // form feed, ANSI
      .i16(140, 2)
      .raw(142, "07-05-91 14:22:09")
      .i16(162, 30)
      .i16(164, 38400)
      .i16(166, -1)
      .i16(168, 300)
      .raw(174, "\x50\x18");
  // The file's time is the start of the count: from 14:00:00 to 14:10:30 is 10 whole minutes, the
  // half minute being dropped. That leaves 45 - 10 - 10 = 25, the figure in the debug lines too.
  stampfile(n.dir.write("BBS/LASTUS01.BBS", rec.bytes), utc(2026, 3, 12, 14, 0, 0));
  n.run("2026-03-12 14:10:30");

  caller c{"John Smith",
           "John",
           "Smith",
           "Springfield  IL",
           "Normal",
           80,
           24,
           2,
           -1,
           1234,
           "14:22",
           pad("07-05-91", 10),
           30,
           1,
           -1,
           0,
           0,
           -1,
           300,
           38400,
           45 - 10 - 10,  // 10 minutes since the file was written, 10 kept for the BBS
           "ANSI    ",
           0,
           0,
           0,
           std::string(10, '\0'),
           std::string(10, '\0'),
           3,
           -1,
           0};
  expectcaller(c, e2e::readbytes(n.dir.file("txexit1.A")));
  expectdebug(n, {
                     "Reading Max LastUser File ...  bbs\\lastus01.bbs",
                     "     User Name : John Smith",
                     "     User City : Springfield  IL",
                     "   User Privil : Normal",
                     "    User Calls :  1234",
                     "User Time Used :  30",
                     " User Graphics :   ANSI",
                     " User Baudrate :  38400",
                     "Time Remaining :  25",
                     "     Com Port  :  3",
                     "     Menu File : ",
                     "LastUser/ExitInfo Reading Complete..",
                 });
  // The record holds this password in plain text, so finding it in the debug file would mean the
  // reader had copied it there.
  EXPECT_EQ(e2e::readfile(n.dir.file("node.dbg")).find("SECRET"), std::string::npos);
}

// From 23:50 to 00:05 is 15 minutes only if the date counts as well; times of day alone would give
// a negative span. So 30 - 15 leaves 15, less the 10 kept back. Task 0 reads lastusER.bbs, not a
// file numbered 00, and its exit file is txexit0.A.
TEST(Readers, MaximusFileWrittenBeforeMidnightAndTaskZero) {
  node n(2);
  n.prm.i16(p::task, 0);
  e2e::image rec(180);
  rec.raw(0, "Night Owl").i16(110, 30).i16(164, 0);  // rate 0: a local caller
  stampfile(n.dir.write("BBS/lastusER.bbs", rec.bytes), utc(2026, 3, 12, 23, 50, 0));
  n.run("2026-03-13 00:05:00");
  const std::vector<uint8_t> got = e2e::readbytes(n.dir.file("txexit0.A"));
  ASSERT_EQ(got.size(), x::length);
  e2e::image r(x::length);
  r.bytes = got;
  EXPECT_EQ(r.geti16(x::timeleft), 15 - 10);
  // A local caller is passed on as port 255, in place of the 3 from the parameter file.
  EXPECT_EQ(r.geti16(x::tavernix + p::comport), 255);
  EXPECT_EQ(r.gettext(x::lastname, 36), pad("Owl", 36));
}

// Maximus 2.x and 3.x name node 10's file in hex and write one record whose
// size and record-length byte say which layout it has.
TEST(Readers, MaximusTwoAndThreeCallersOnNodeTen) {
  const struct {
    const char* name;
    // Offsets of the fields that move between the layouts; 0 in dataphone, up or down means the
    // layout has no such field. The length byte is the size divided by 20 and cut: 240 gives 12,
    // but 460 and 468 both give 23, so the last two cannot be told apart by its value alone.
    std::size_t size, lengthbyte, video, bits, privilege, dataphone, today, rate, width, lastcall,
        up, down;
    int videobyte;
    const char* graphics;
    int ansi, tty, avatar;
  } layouts[] = {
      {"2.x", 240, 161, 133, 135, 140, 0, 162, 164, 174, 192, 0, 0, 2, "AVATAR  ", 0, 0, -1},
      {"3.x", 460, 161, 133, 135, 140, 142, 162, 164, 174, 192, 202, 206, 1, "ANSI    ", -1, 0, 0},
      {"3.x Linux", 468, 163, 134, 136, 142, 144, 164, 166, 176, 194, 208, 212, 0, "TTY     ", 0,
       -1, 0},
  };
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.name);
    node n(2);
    // Node 10 becomes 0a in the caller file's name but stays decimal in txexit10.A. The locked
    // rate is needed because 115200 - 65536 = 49664 is what the record's 16-bit word can hold.
    n.prm.i16(p::task, 10).i32(p::locked, 115200);
    e2e::image rec(l.size);
    // The length 13 is given so that the string keeps its zero byte and the junk behind it; the
    // reader must stop the name at the zero. The last call is a packed DOS date and time, with the
    // year counted from 1980 in the top seven bits, then month and day, and the time in the word
    // after it.
    rec.raw(0, std::string("Jane Roe\0junk", 13))
        .raw(36, "Austin, TX")
        .raw(93, "512-555-0100")
        .i16(110, 50)
        .raw(112, "\x01\x02\x03")  // an MD5 digest (bit 40h below)
        .i16(128, 321)
        .raw(130, "\x02")  // expert: no menu file
        .raw(l.video, std::string(1, static_cast<char>(l.videobyte)))
        .raw(l.bits, "\x40")
        .i16(l.privilege, 4)
        .raw(l.lengthbyte, std::string(1, static_cast<char>(l.size / 20)))
        .i16(l.today, 17)
        .i16(l.rate, 49664)  // 115200 cut to 16 bits: the locked rate stands for it
        .raw(l.width, "\x84\x2B")
        .i16(l.lastcall, ((1991 - 1980) << 9) | (7 << 5) | 5)
        .i16(l.lastcall + 2, (14 << 11) | (22 << 5));
    if (l.dataphone) rec.raw(l.dataphone, "512-555-0199");
    // Layouts without these totals must yield 0 for both, which the expected record below states.
    if (l.up) rec.i32(l.up, 70000).i32(l.down, 123);
    // Written five minutes ago: they come off, as for 1.02.
    stampfile(n.dir.write("BBS/lastus0a.bbs", rec.bytes), utc(2026, 3, 12, 14, 5, 0));
    n.run("2026-03-12 14:10:30");

    // Phone numbers are cut to 10 characters, and a layout without a data phone gives ten blanks,
    // not the zero bytes expected of the older record. Five whole minutes have passed since 14:05,
    // leaving 50 - 5 - 10 = 35.
    caller c{"Jane Roe",
             "Jane",
             "Roe",
             "Austin  TX",
             "Privil",
             132,
             43,
             4,
             0,
             321,
             "14:22",
             pad("07-05-91", 10),
             17,
             0,
             l.ansi,
             l.tty,
             l.avatar,
             l.up ? 70000 : 0,
             l.up ? 123 : 0,
             115200,
             50 - 5 - 10,
             l.graphics,
             0,
             0,
             0,
             l.dataphone ? "512-555-01" : std::string(10, ' '),
             "512-555-01",
             3,
             0,
             0};
    expectcaller(c, e2e::readbytes(n.dir.file("txexit10.A")));
    expectdebug(n, {"Reading Max LastUser File ...  bbs\\lastus0a.bbs"});
  }
}

// Types 1 and 4 must read the same record alike. The first name ends at the first blank, so the
// rest, "Ann Jones", is the last name. With both graphics bits set, AVATAR wins and the ANSI flag
// stays 0.
TEST(Readers, OpusCallerOfBothTypes) {
  for (int bbstype : {1, 4}) {
    SCOPED_TRACE(bbstype);
    node n(bbstype);
    e2e::image rec(1083);
    rec.raw(0, "Mary Ann Jones")
        .raw(36, "Leeds,UK")
        .raw(72, "hunter2")
        .i16(136, 77)
        .raw(138, "\x60\x02")  // Worthy, help level 2
        .i16(146, 0x0120)      // ANSI and AVATAR: AVATAR
        .i16(156, 12)
        .i32(160, 100000)
        .i32(164, -2)
        .raw(172, "\x84\x2B")
        .i16(1024, 57600)
        .i16(1026, 1)
        .i16(1042, 20)
        .i16(1044, 0)
        .i16(1046, 13)
        .raw(1058, "Fri Jul 05 14:22:09 1991");
    // The file's time stamp is left alone, since the time left comes from the end time inside the
    // record: 20, 0 and 13 stand for 00:20 on the 13th. From 23:55 on the 12th that is 25 minutes,
    // across midnight.
    n.dir.write("BBS/lastus01.dat", rec.bytes);
    n.run("2026-03-12 23:55:00");
    // The last call comes from a text date: "Jul 05" and 1991 are turned round into "05 Jul 91",
    // nine characters, and a zero byte fills the tenth.
    caller c{"Mary Ann Jones",
             "Mary",
             "Ann Jones",
             "Leeds UK",
             "Worthy",
             132,
             43,
             0x60,
             0,
             77,
             "14:22",
             std::string("05 Jul 91") + '\0',
             12,
             0,
             0,
             0,
             -1,
             100000,
             -2,
             57600,
             25 - 10,  // ends at 00:20 tomorrow
             "AVATAR  ",
             0,
             0,
             0,
             std::string(10, '\0'),
             std::string(10, '\0'),
             1,
             0,
             0};
    expectcaller(c, e2e::readbytes(n.dir.file("txexit1.A")));
    expectdebug(n, {"Reading Opus LastUser File ...  bbs\\lastus01.dat",
                    "     User Name : Mary Ann Jones"});
  }
}

TEST(Readers, RemoteAccessCaller) {
  node n(3);
  e2e::image rec(480);
  // Strings here start with a length byte. It is a literal of its own because a hex escape takes
  // in every hex digit that follows: "\x0D" joined to "Amsterdam" would swallow the A. The time at
  // 453 has length 5, so reading must stop before the bytes at 459.
  rec.i16(0, 2400)
      .raw(241,
           "\x0E"
           "Peter van Dyke")
      .raw(277,
           "\x0D"
           "Amsterdam, NL")
      .raw(303,
           "\x05"
           "tulip")
      .raw(319,
           "\x0B"
           "020-5551234")
      .raw(332,
           "\x0B"
           "020-5554321")
      .raw(345,
           "\x05"
           "21:15")
      .raw(351,
           "\x08"
           "03-11-26")
      .raw(360, "\x08")  // ANSI
      .i16(369, 12)
      .i16(371, -3)
      .i16(373, 10)
      .i16(375, 500)
      .i16(377, 7)
      .i16(379, -1)
      .i16(389, 25)
      .raw(426,
           "\x08"
           "03-12-26")
      .i16(435, 60)
      .i32(441, 250)
      .raw(453,
           "\x05"
           "23:50")
      .raw(459,
           "\x05"
           "23:59");  // the next field: not part of the time
  n.dir.write("BBS/EXITINFO.BBS", rec.bytes);
  // The port comes from this file: COM2 gives the expected 1, one less than its number. The name
  // in it differs from the one in the exit info, so a caller name taken from the wrong file would
  // show.
  n.dir.write("BBS/DORINFO1.DEF", "THE TAVERN\r\nJOHN\r\nSYSOP\r\nCOM2\r\n2400 BAUD,N,8,1\r\n");
  n.run("2026-03-13 00:10:00");
  // This level has no name, so its number fills the six characters instead. Unlike the other
  // readers, this one leaves the comma in the city.
  caller c{"Peter van Dyke",
           "Peter",
           "van Dyke",
           "Amsterdam, NL",
           "10    ",
           80,
           25,
           10,
           0,
           500,
           "21:15",
           pad("03-11-26", 10),
           0,
           0,
           -1,
           0,
           0,
           7,
           -1,
           2400,
           60 - 20 - 10,  // 20 minutes since 23:50 yesterday
           "ANSI    ",
           250,
           12,
           -3,
           "020-555123",
           "020-555432",
           1,
           -1,
           0};
  expectcaller(c, e2e::readbytes(n.dir.file("txexit1.A")));
  const std::string today = std::to_string(dayof(2026, 3, 13));
  const std::string login = std::to_string(dayof(2026, 3, 12));
  // The span runs over midnight: 86400 - 85800 + 600 = 1200 seconds, or 20 minutes, with the day
  // numbers 16873 and 16874 one apart. Then 60 - 20 - 10 gives the 30 minutes left.
  expectdebug(n, {
                     "Reading RemoteAccess' bbs\\exitinfo.bbs",
                     "ExitInfo Created : 23:50:00 =>  85800 secs after midnight",
                     "      Login Date : 03-12-26 =>  " + login + " days after 1-1-70",
                     "      Now it is  :  600 secs after midnight",
                     "      Now it is  :  " + today + " days after 1-1-70",
                     "      Difference :  20 minutes",
                     "Time left passed from RA  :  60 mins",
                     "Time left for Tavernix    :  30 mins ",
                     "LastUser/ExitInfo Reading Complete..",
                 });
}

// An empty caller file must be reported just like a missing one.
TEST(Readers, MissingOrEmptyCallerFileEndsWithFatalOne) {
  struct tc {
    int bbstype;
    const char* present;  // what the BBS directory holds
    const char* missing;  // the file name of the message
  } cases[] = {
      {2, nullptr, "bbs\\lastus01.bbs"},
      {1, "BBS/LASTUS01.DAT", "bbs\\lastus01.dat"},  // empty
      {3, nullptr, "bbs\\exitinfo.bbs"},
      {3, "BBS/EXITINFO.BBS", "bbs\\DORINFO1.DEF"},  // ExitInfo there, no DORINFO1.DEF
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    node n(c.bbstype);
    // Type 3 gets a full-size record of zero bytes, so that the exit info is accepted and the run
    // goes on to look for DORINFO1.DEF. The other type gets an empty file.
    if (c.present) n.dir.write(c.present, c.bbstype == 3 ? std::string(480, '\0') : "");
    n.run("2026-03-12 14:10:30");
    e2e::image r(x::length);
    // After a fatal end the exit file's extension is $$ and the fatal code, where a hand-off has
    // the door's letter. The check below that txexit1.A is absent makes sure that no hand-off was
    // written as well.
    r.bytes = e2e::readbytes(n.dir.file("txexit1.$$1"));
    ASSERT_EQ(r.bytes.size(), x::length);
    EXPECT_EQ(r.geti16(x::fatalcode), 1);
    EXPECT_EQ(r.gettext(x::fatalmsg, 60), pad(std::string("Cant Find ") + c.missing, 60));
    EXPECT_EQ(r.gettext(x::area, 40), pad("Writing to screen", 40));
    EXPECT_FALSE(e2e::exists(n.dir.file("txexit1.A")));
    const std::string log = e2e::readfile(n.dir.file("node.log"));
    EXPECT_NE(log.find(std::string(" Error. => Cant Find ") + c.missing +
                       " in module Writing to screen\r\n"),
              std::string::npos)
        << log;
  }
}

}  // namespace
