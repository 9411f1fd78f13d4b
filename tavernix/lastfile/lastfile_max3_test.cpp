#include <random>

#include "tavernix/lastfile/lastfile.h"
#include "tavernix/lastfile/lastfile_testkit.h"

namespace {

using readerkit::pad;
using readerkit::record;

// Where Maximus 2.x and 3.x put the fields; absent ones at 0 are never set.
struct layout {
  const char* name;
  std::size_t size, lengthbyte;
  // Offsets are written out here instead of taken from maxrec, so a wrong entry there makes a test
  // fail. Zero can stand for absent because offset 0 belongs to the name.
  std::size_t video, bits, privilege, dataphone, today, rate, width, lastcall, up, down, level;
};
const layout k2{"2.x", 240, 161, 133, 135, 140, 0, 162, 164, 174, 192, 0, 0, 0};
const layout k3{"3.x", 460, 161, 133, 135, 140, 142, 162, 164, 174, 192, 202, 206, 404};
// Against k3 the fields lie 1 byte later from video on, 2 from privilege, 6 from up and 8 at
// level, so reading one with the other's table gives wrong values.
const layout k3linux{"3.x (Linux)", 468, 163, 134, 136, 142, 144,
                     164,           166, 176, 194, 208, 212, 412};
// These offsets hold for the three layouts alike; what differs comes after the help byte.
constexpr std::size_t kName = 0, kCity = 36, kAlias = 72, kPhone = 93, kUserNo = 108, kLeft = 110,
                      kPassword = 112, kCalls = 128, kHelp = 130;

// A caller as the layout holds it: the texts end in a NUL with junk after
// it, last call 5 July 1991 14:22:08.
record caller(const layout& l) {
  // The length byte set below is the size over 20, rounded down: 12 for 240 bytes and 23 for both
  // 460 and 468. The two 3.x layouts thus carry the same mark, at different places.
  record r(l.size);
  // The lengths are passed so that the NUL and the junk get into the record; a plain literal would
  // stop at the NUL and leave nothing for the reader to cut off.
  r.raw(kName, std::string("Jane Roe\0junk", 13))
      .raw(kCity, std::string("Austin, TX\0junk", 15))
      .raw(kAlias, "JR")
      .raw(kPhone, "512-555-0100")
      .i16(kUserNo, 42)
      .i16(kLeft, 50)
      .raw(kPassword, std::string("plain\0junk", 10))
      .i16(kCalls, 321)
      .u8(kHelp, 4)
      .u8(l.video, 1)
      .u8(l.bits, 0x80)  // RIP: no bearing on anything read
      .i16(l.privilege, 6)
      .u8(l.lengthbyte, static_cast<int>(l.size / 20))
      .i16(l.today, 17)
      .i16(l.rate, 33600)
      .u8(l.width, 132)
      .u8(l.width + 1, 50)
      .i16(l.lastcall, ((1991 - 1980) << 9) | (7 << 5) | 5)
      .i16(l.lastcall + 2, (14 << 11) | (22 << 5) | 4);
  // Without this test an absent field would be written at offset 0, over the name.
  if (l.dataphone) r.raw(l.dataphone, "512-555-0199");
  if (l.up) r.i32(l.up, 70000).i32(l.down, 123);
  if (l.level) r.i16(l.level, 30);
  return r;
}

class Max3Reader : public readerkit::readertest {
 protected:
  // A file the BBS wrote as it started the door, in the minute of the clock.
  void putcaller(const record& r, const char* file = "lastus01.bbs") {
    stamp(put(file, r.str()), 2026, 3, 12, 14, 10, 0);
  }
  bool debugged(const std::string& line) const {
    const std::vector<std::string> lines = debuglines();
    return std::find(lines.begin(), lines.end(), "    " + line) != lines.end();
  }
};

TEST_F(Max3Reader, EveryLayoutGivesTheCaller) {
  const struct {
    const layout* l;
    int video;
    const char* graphics;
    int ansi, avatar, tty;
    const char* dataphone;
    long up, down;
    const char* debug;
  } rows[] = {
      {&k2, 1, "  ANSI  ", -1, 0, 0, "", 0, 0, "LastUser layout : Maximus 2.x"},
      {&k3, 2, " AVATAR ", 0, -1, 0, "512-555-01", 70000, 123,
       "LastUser layout : Maximus 3.x, privilege level 30"},
      {&k3linux, 0, "  TTY   ", 0, 0, -1, "512-555-01", 70000, 123,
       "LastUser layout : Maximus 3.x (Linux), privilege level 30"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.l->name);
    dorparm.tavernix.mintime = 5;
    dorparm.formfeed = -1;  // the record holds neither: both end 0
    dorparm.tabs = 1;
    // The later u8 replaces the video byte that caller set to 1.
    putcaller(caller(*r.l).u8(r.l->video, r.video));
    readmaxuser(dorparm);

    EXPECT_EQ(fieldtext(dorparm.username), pad("Jane Roe", 36));
    EXPECT_EQ(fieldtext(dorparm.firstname), pad("Jane", 36));
    EXPECT_EQ(fieldtext(dorparm.lastname), pad("Roe", 36));
    // The comma turns into a blank, next to the one already there.
    EXPECT_EQ(fieldtext(dorparm.location), pad("Austin  TX", 36));
    EXPECT_EQ(fieldtext(dorparm.userpassword), pad("plain", 16));
    // The field holds ten characters, so the last two digits of 512-555-0100 are lost.
    EXPECT_EQ(fieldtext(dorparm.voicephone), "512-555-01");
    // A 2.x record has no data phone: the text comes back empty and the field blank, not left from
    // an earlier caller.
    EXPECT_EQ(fieldtext(dorparm.dataphone), pad(r.dataphone, 10));
    EXPECT_EQ(dorparm.privlevel, 6);
    EXPECT_EQ(fieldtext(dorparm.privname), "Extra ");
    EXPECT_EQ(dorparm.tavernix.helplevel, -1);  // regular sees the menu file
    EXPECT_EQ(dorparm.timeleft, 45);            // the word less the minutes kept for the BBS
    EXPECT_EQ(dorparm.timeused, 17);
    EXPECT_EQ(dorparm.calls, 321);
    EXPECT_EQ(dorparm.userbaud, 33600);
    EXPECT_EQ(dorparm.tavernix.comport, 1);
    EXPECT_EQ(dorparm.scrwidth, 132);
    EXPECT_EQ(dorparm.scrlength, 50);
    // The counts are 32 bits wide in 3.x, so 70000 arrives whole; in 2.x they are absent and read
    // as 0.
    EXPECT_EQ(dorparm.uploaded, r.up);
    EXPECT_EQ(dorparm.downloaded, r.down);
    EXPECT_EQ(fieldtext(dorparm.lastdate), pad("07-05-91", 10));
    EXPECT_EQ(fieldtext(dorparm.lasttime), "14:22");
    EXPECT_EQ(dorparm.formfeed, 0);
    EXPECT_EQ(dorparm.tabs, 0);
    readerkit::expectterminal({r.video, r.ansi, r.avatar, r.tty, 0, r.graphics});
    EXPECT_TRUE(debugged(r.debug));
    EXPECT_TRUE(debugged("     User Name : Jane Roe"));
  }
}

TEST_F(Max3Reader, MinutesLeftAndHelpLevel) {
  // Time left is the word less mintime, held to 16 bits: -3 - 5 is -8, and 32767 + 10 stays at
  // 32767.
  const struct {
    int word, mintime, help;
    int timeleft, helplevel;
  } rows[] = {
      {50, 0, 2, 50, 0},   // expert: no menu file
      {-3, 5, 6, -8, -1},  // the word is signed; novice sees the menu file
      {32767, -10, 4, 32767, -1},
  };
  for (const layout* l : {&k2, &k3linux}) {
    for (const auto& r : rows) {
      dorparm.tavernix.mintime = r.mintime;
      // The reader overwrites this field, and a -1 left by the row before would count as the
      // parameter file's own setting and show the menu file to the expert too.
      dorparm.tavernix.helplevel = 0;
      putcaller(caller(*l).i16(kLeft, r.word).u8(kHelp, r.help));
      readmaxuser(dorparm);
      EXPECT_EQ(dorparm.timeleft, r.timeleft) << l->name << " " << r.word;
      EXPECT_EQ(dorparm.tavernix.helplevel, r.helplevel) << l->name << " " << r.help;
    }
  }
}

// A door run between two runs of the menu: the record the BBS wrote before
// the menu is 25 minutes old, and they come off as they do for 1.02.
TEST_F(Max3Reader, MinutesRunDownFromTheTimeStamp) {
  for (const layout* l : {&k2, &k3, &k3linux}) {
    dorparm.tavernix.mintime = 5;
    stamp(put("lastus01.bbs", caller(*l).i16(kLeft, 50).str()), 2026, 3, 12, 13, 45, 0);
    readmaxuser(dorparm);
    EXPECT_EQ(dorparm.timeleft, 50 - 25 - 5) << l->name;
  }
}

TEST_F(Max3Reader, PasswordFlaggedAsDigestIsUnknown) {
  // Bit 0x40 alone decides. 0x80 changes nothing, and with 0xC0 even a readable text is dropped,
  // so the reader must not judge by the content.
  const struct {
    int bits;
    std::string stored, want;
  } rows[] = {
      {0x00, "plain", "plain"},
      {0x80, "plain", "plain"},
      {0x40, "\x8f\x14\xe4\x5f\xce\xea\x16\x7a\x5a\x36\xde\xdd\x4b\xea\x25\x43", ""},
      {0xC0, "sixteen-letters!", ""},
      {0x00, "sixteen-letters!", "sixteen-letters!"},  // no NUL: the whole field
  };
  for (const layout* l : {&k2, &k3, &k3linux}) {
    for (const auto& r : rows) {
      // The zeros clear the whole field first, so that nothing of the password set by caller is
      // left behind a shorter one.
      putcaller(caller(*l)
                    .u8(l->bits, r.bits)
                    .raw(kPassword, std::string(16, '\0'))
                    .raw(kPassword, r.stored));
      readmaxuser(dorparm);
      EXPECT_EQ(fieldtext(dorparm.userpassword), pad(r.want, 16)) << l->name << " " << r.bits;
    }
  }
}

TEST_F(Max3Reader, RateThatIsNoStandardRateIsTheLockedRate) {
  const struct {
    // The word is unsigned: 49664 is 115200 - 65536 and 11264 is 76800 - 65536. A rate one off a
    // standard one, 14401, counts as unknown as well. Zero means a local caller and is not
    // replaced by the locked rate.
    int word;
    int32_t locked;
    int32_t userbaud;
    int comport;
  } rows[] = {
      {57600, 115200, 57600, 1},   // standard: kept
      {2400, 0, 2400, 1},          //
      {49664, 115200, 115200, 1},  // 115200 cut to 16 bits
      {11264, 76800, 76800, 1},    // 76800 cut to 16 bits
      {49664, 0, 49664, 1},        // no locked rate to use: as read
      {14401, 38400, 38400, 1},    //
      {0, 38400, 0, 255},          // local
  };
  for (const auto& r : rows) {
    // A local row changes the port to 255 and the reader never puts it back.
    dorparm.tavernix.comport = 1;
    dorparm.tavernix.locked = r.locked;
    putcaller(caller(k3).i16(k3.rate, r.word));
    readmaxuser(dorparm);
    EXPECT_EQ(dorparm.userbaud, r.userbaud) << r.word << " " << r.locked;
    EXPECT_EQ(dorparm.tavernix.comport, r.comport) << r.word;
  }
}

TEST_F(Max3Reader, LastCallStamp) {
  // The date word holds years since 1980 above bit 9, the month above bit 5 and the day below: 44
  // gives 2024, shown as 24, and 20 gives 00. Month 13 spoils the whole stamp, while hour 24
  // blanks the time and keeps the date.
  const struct {
    int date, time;
    const char* lastdate;
    const char* lasttime;
  } rows[] = {
      {(44 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29, "12-31-24", "23:59"},
      {(20 << 9) | (1 << 5) | 1, 0, "01-01-00", "00:00"},
      {0, 0, "", ""},  // never called
      {(11 << 9) | (13 << 5) | 5, 0, "", ""},
      {(11 << 9) | (7 << 5) | 5, (24 << 11), "07-05-91", ""},
  };
  for (const auto& r : rows) {
    putcaller(caller(k3linux).i16(k3linux.lastcall, r.date).i16(k3linux.lastcall + 2, r.time));
    readmaxuser(dorparm);
    EXPECT_EQ(fieldtext(dorparm.lastdate), pad(r.lastdate, 10)) << r.date;
    EXPECT_EQ(fieldtext(dorparm.lasttime), pad(r.lasttime, 5)) << r.time;
  }
}

TEST_F(Max3Reader, NodeNameInDecimalThenHex) {
  // Task 10 is 0a in hex and 255 is ff. With both names on disk the decimal one wins, whatever its
  // case; task 0 has the letters ER and no hex name.
  const struct {
    int task;
    std::vector<std::string> files;  // the first holds Jane, any other John
    std::string read;
  } rows[] = {
      {10, {"lastus0a.bbs"}, "BBS\\lastus0a.bbs"},
      {10, {"LASTUS10.BBS", "lastus0a.bbs"}, "BBS\\lastus10.bbs"},
      {255, {"lastusff.bbs"}, "BBS\\lastusff.bbs"},
      {0, {"lastuser.bbs"}, "BBS\\lastusER.bbs"},
  };
  for (const auto& r : rows) {
    // A file from the row before could be found first and hide a wrong choice of name.
    std::filesystem::remove_all(dir() / "bbs");
    std::filesystem::create_directory(dir() / "bbs");
    dorparm.tavernix.task = static_cast<int16_t>(r.task);
    putcaller(caller(k3), r.files[0].c_str());
    // The other files hold another caller, so the user name shows which file was read.
    for (std::size_t i = 1; i < r.files.size(); ++i)
      putcaller(caller(k3).raw(kName, std::string("John Doe\0", 9)), r.files[i].c_str());
    readmaxuser(dorparm);
    EXPECT_EQ(fieldtext(dorparm.username), pad("Jane Roe", 36)) << r.task;
    EXPECT_TRUE(debugged("Reading Max LastUser File ...  " + r.read)) << r.read;
  }

  // Neither name: the decimal one is missing.
  std::filesystem::remove_all(dir() / "bbs");
  std::filesystem::create_directory(dir() / "bbs");
  dorparm.tavernix.task = 10;
  EXPECT_THROW(readmaxuser(dorparm), programend);
  EXPECT_EQ(fieldtext(dorparm.fatalmsg), pad("Cant Find BBS\\lastus10.bbs", 60));
}

TEST_F(Max3Reader, OtherSizesAndLengthBytesReadAs102) {
  // 1.02 sees ANSI in its flags at 138 and the minutes counted from the file
  // time stamp; 2.x and 3.x would see AVATAR in the video byte.
  const struct {
    // Each row misses a layout by one thing: the value of the length byte (240 with 23), its place
    // (468 with the byte at 161) or the file size (241, 459, 469, 180).
    std::size_t size, at;
    int byte;
  } rows[] = {
      {240, 161, 23}, {460, 161, 12}, {468, 161, 23}, {460, 163, 23},
      {241, 161, 12}, {459, 161, 23}, {469, 163, 23}, {180, 161, 12},
  };
  for (const auto& r : rows) {
    record rec(r.size);
    rec.u8(133, 2).u8(134, 2).u8(138, 0x20).i16(kLeft, 30).u8(r.at, r.byte);
    stamp(put("lastus01.bbs", rec.str()), 2026, 3, 12, 14, 0, 0);
    readmaxuser(dorparm);
    EXPECT_EQ(dorparm.ansi, -1) << r.size << " " << r.at;
    // The clock reads 14:10:30, ten whole minutes after the stamp. A 2.x or 3.x reading would
    // leave 30.
    EXPECT_EQ(dorparm.timeleft, 30 - 10) << r.size << " " << r.at;
  }

  // Random bytes under each layout's mark end the read with one terminal kind.
  std::mt19937 gen(11);
  for (const layout* l : {&k2, &k3, &k3linux}) {
    for (int i = 0; i < 10; ++i) {
      record rec(l->size);
      for (auto& b : rec.bytes) b = static_cast<uint8_t>(gen());
      // The mark goes in after the random bytes, which would otherwise overwrite it and send the
      // record to the 1.02 reading.
      putcaller(rec.u8(l->lengthbyte, static_cast<int>(l->size / 20)));
      readmaxuser(dorparm);
      EXPECT_EQ(1, (dorparm.ansi != 0) + (dorparm.avatar != 0) + (dorparm.tty != 0));
    }
  }
}

}  // namespace
