/*
 * Checks readexitinfo against hand-built ExitInfo records of 480 bytes together with a
 * DORINFO1.DEF text. The record supplies the caller and the time left, while the port comes from
 * the fourth line of the text file, so the fixture writes both before a test runs the reader.
 * Unless a test calls setclock, the time is 14:10:30 on 12 March 2026, the login date of the
 * default record. Time left is the limit minus the minutes since the record was made and minus
 * mintime.
 */
#include <random>

#include "tavernix/lastfile/lastfile.h"
#include "tavernix/lastfile/lastfile_testkit.h"

namespace {

using readerkit::pad;
using readerkit::record;

// ExitInfo record, 480 bytes.
constexpr std::size_t kRate = 0, kName = 241, kCity = 277, kPassword = 303, kDataPhone = 319,
                      kVoicePhone = 332, kLastTime = 345, kLastDate = 351, kAttr = 360,
                      kPosted = 369, kLastRead = 371, kSecurity = 373, kCalls = 375, kUp = 377,
                      kDown = 379, kScreenLength = 389, kLoginDate = 426, kLimit = 435,
                      kNetmail = 441, kCreated = 453, kAfterCreated = 459;

// counted writes a length byte at the offset and the text behind it. The creation time "14:00"
// therefore takes bytes 453 to 458, and kAfterCreated at 459 is the first byte behind it. That
// byte still lies within the 8 characters the creation field can hold, so the count of 5 alone
// keeps "23:59" out.
record fullcaller() {
  record r(480);
  r.i16(kRate, 38400)
      .counted(kName, "Peter van Dyke")
      .counted(kCity, "Amsterdam, NL")
      .counted(kPassword, "tulip")
      .counted(kDataPhone, "020-5551234")
      .counted(kVoicePhone, "020-5554321")
      .counted(kLastTime, "21:15")
      .counted(kLastDate, "03-11-26")
      .u8(kAttr, 0x02 | 0x08)
      .i16(kPosted, 12)
      .i16(kLastRead, -3)
      .i16(kSecurity, 100)
      .i16(kCalls, 500)
      .i16(kUp, 7)
      .i16(kDown, -1)
      .i16(kScreenLength, 25)
      .counted(kLoginDate, "03-12-26")
      .i16(kLimit, 60)
      .i32(kNetmail, 250)
      .counted(kCreated, "14:00")
      .counted(kAfterCreated, "23:59");
  return r;
}

// The fourth line is the one the reader uses. The rate here equals the one in the record, but
// dorparm takes it from the record.
const char kDorinfo[] = "THE TAVERN\r\nJOHN\r\nSYSOP\r\nCOM2\r\n38400 BAUD,N,8,1\r\n";

// Day number of a date (1 January 1980 = day 1), counted with the calendar.
long dayof(int year, int month, int day) {
  // The difference in seconds is divided by 86400, and the 1 added makes the first day count as 1:
  // 2 January 1980 gives 86400 / 86400 + 1 = 2.
  return static_cast<long>((readerkit::localinstant(year, month, day, 0, 0, 0) -
                            readerkit::localinstant(1980, 1, 1, 0, 0, 0)) /
                           86400) +
         1;
}

class RaReader : public readerkit::readertest {
 protected:
  // Both files are needed: the reader ends in fatal when DORINFO1.DEF cannot be found, even if the
  // caller is local.
  void putcaller(const record& r, const std::string& dorinfo = kDorinfo) {
    put("EXITINFO.BBS", r.str());
    put("dorinfo1.def", dorinfo);
  }
};

TEST_F(RaReader, FullCaller) {
  dorparm.tavernix.mintime = 5;
  // Preset to something other than -1, so that the -1 expected below must come from the reader.
  dorparm.tavernix.helplevel = 0;
  putcaller(fullcaller());
  readexitinfo(dorparm);

  EXPECT_EQ(fieldtext(dorparm.area), pad("Reading RA's ExitInfo File", 40));
  EXPECT_EQ(dorparm.userbaud, 38400);
  EXPECT_EQ(fieldtext(dorparm.username), pad("Peter van Dyke", 36));
  EXPECT_EQ(fieldtext(dorparm.firstname), pad("Peter", 36));
  EXPECT_EQ(fieldtext(dorparm.lastname), pad("van Dyke", 36));
  EXPECT_EQ(fieldtext(dorparm.location), pad("Amsterdam, NL", 36));  // commas stay
  EXPECT_EQ(fieldtext(dorparm.userpassword), pad("tulip", 16));
  // The number is written with a leading blank in place of a plus sign and padded to the six
  // characters of the field.
  EXPECT_EQ(fieldtext(dorparm.privname), " 100  ");
  EXPECT_EQ(dorparm.privlevel, 100);
  EXPECT_EQ(dorparm.tavernix.helplevel, -1);
  // The width is taken from localcols, not from the record; the screen length does come from the
  // record.
  EXPECT_EQ(dorparm.scrwidth, 80);
  EXPECT_EQ(dorparm.scrlength, 25);
  EXPECT_EQ(dorparm.formfeed, -1);
  EXPECT_EQ(dorparm.calls, 500);
  EXPECT_EQ(fieldtext(dorparm.lasttime), "21:15");
  EXPECT_EQ(fieldtext(dorparm.lastdate), pad("03-11-26", 10));
  EXPECT_EQ(dorparm.ansi, -1);
  EXPECT_EQ(dorparm.tty, 0);
  EXPECT_EQ(dorparm.avatar, 0);
  EXPECT_EQ(fieldtext(dorparm.graphics), "  ANSI  ");
  EXPECT_EQ(dorparm.uploaded, 7);
  EXPECT_EQ(dorparm.downloaded, -1);
  EXPECT_EQ(dorparm.netmail, 250);
  EXPECT_EQ(dorparm.posted, 12);
  EXPECT_EQ(dorparm.lastread, -3);
  // The record holds "020-5551234", but the dorparm field keeps ten characters, so the last digit
  // is cut off. The voice number below is cut the same way.
  EXPECT_EQ(fieldtext(dorparm.dataphone), "020-555123");
  EXPECT_EQ(fieldtext(dorparm.voicephone), "020-555432");
  // The line settings are made before DORINFO1.DEF is opened, so these three values do not come
  // from its "BAUD,N,8,1" text.
  EXPECT_EQ(fieldtext(dorparm.parity), "N");
  EXPECT_EQ(dorparm.databits, 8);
  EXPECT_EQ(dorparm.stopbits, 1);
  EXPECT_EQ(dorparm.tavernix.comport, 1);  // COM2
  // Created 14:00, now 14:10:30: 10 minutes of 60 used, 5 kept for the BBS.
  EXPECT_EQ(dorparm.timeleft, 45);

  EXPECT_TRUE(onscreen("     Reading Remote Access ...  BBS\\exitinfo.bbs"));
  const std::string today = " " + std::to_string(dayof(2026, 3, 12));
  const std::vector<std::string> want = {
      "    Reading RemoteAccess' BBS\\exitinfo.bbs",
      "    ExitInfo Created : 14:00:00 =>  50400 secs after midnight",
      "          Login Date : 03-12-26 => " + today + " days after 1-1-70",
      "          Now it is  :  51030 secs after midnight",
      "          Now it is  : " + today + " days after 1-1-70",
      "          Difference :  10 minutes",
      "    Time left passed from RA  :  60 mins",
      "    Time left for Tavernix    :  45 mins ",
  };
  EXPECT_EQ(debuglines(), want);
}

// At 00:10 on the next day the clock is behind the creation time: 600 - 85800 seconds is -1420
// minutes, and the day between the dates adds 1440, giving 20. With 30 seconds more the quotient
// is -1420.5, which must round down to -1421 and give 19; cutting toward zero would give 20 and
// lose a minute of the caller's time.
TEST_F(RaReader, MinutesLeftAcrossMidnightAndWithSeconds) {
  const struct {
    const char* created;
    int limit;
    int want;
  } rows[] = {
      {"23:50", 60, 40 - 5},     // 20 minutes since 23:50
      {"23:50:30", 60, 41 - 5},  // 19 minutes and 30 seconds: rounded down
  };
  for (const auto& r : rows) {
    dorparm.tavernix.mintime = 5;
    putcaller(fullcaller().counted(kCreated, r.created).i16(kLimit, r.limit));
    readerkit::setclock(2026, 3, 13, 0, 10, 0);
    readexitinfo(dorparm);
    EXPECT_EQ(dorparm.timeleft, r.want) << r.created;
  }
}

// The same caller is read twice with different bytes behind the creation time, and both runs must
// give 60 - 10 = 50 minutes. If those bytes were taken as seconds, the second run could differ
// from the first.
TEST_F(RaReader, BytesAfterTheCreationTimeDoNotCount) {
  putcaller(fullcaller().counted(kAfterCreated, "00:00"));
  readexitinfo(dorparm);
  const int16_t first = dorparm.timeleft;
  putcaller(fullcaller().raw(kAfterCreated, "\x09\xff\xff\xff\xff\xff\xff\xff\xff\xff"));
  readexitinfo(dorparm);
  EXPECT_EQ(dorparm.timeleft, first);
  EXPECT_EQ(first, 50);
}

// A name without a blank is split at the padding of the 36-character username, which leaves the
// last name empty. The name of 35 characters is the limit: its blank is the very last character,
// and the rest after it is an empty string. Attribute F7h has the bits set except 08h, so it must
// still give TTY.
TEST_F(RaReader, PrivilegeNameNameSplitAndTerminal) {
  const struct {
    int security;
    const char* privname;
    std::string name, first, last;
    int attr;
    int ansi, tty;
    const char* graphics;
  } rows[] = {
      {10, " 10   ", "Cher", "Cher", "", 0x00, 0, -1, "  TTY   "},
      {-1, "-1    ", "A B C", "A", "B C", 0x08, -1, 0, "  ANSI  "},
      {32767, " 32767", std::string(35, 'x'), std::string(35, 'x'), "", 0xF7, 0, -1, "  TTY   "},
  };
  for (const auto& r : rows) {
    putcaller(fullcaller().i16(kSecurity, r.security).counted(kName, r.name).u8(kAttr, r.attr));
    readexitinfo(dorparm);
    EXPECT_EQ(fieldtext(dorparm.privname), r.privname);
    EXPECT_EQ(fieldtext(dorparm.firstname), pad(r.first, 36)) << r.name;
    EXPECT_EQ(fieldtext(dorparm.lastname), pad(r.last, 36)) << r.name;
    EXPECT_EQ(dorparm.ansi, r.ansi);
    EXPECT_EQ(dorparm.tty, r.tty);
    EXPECT_EQ(dorparm.avatar, 0);
    EXPECT_EQ(fieldtext(dorparm.graphics), r.graphics);
  }
}

// The expected value is the COM number less one, and 255 when that is negative: COM0, a missing
// number and a missing line all count as 0 and end there. The number of the long COM3 line is
// still found, because the reader keeps the first 1024 characters of that line and the digits stop
// at the first x.
TEST_F(RaReader, PortFromTheFourthDorinfoLine) {
  const struct {
    std::string text;
    int localcaller;
    int want;
  } rows[] = {
      {kDorinfo, 0, 1},
      {"A\r\nB\r\nC\r\nCOM1\r\n", 0, 0},
      {"A\r\nB\r\nC\r\nCOM0\r\n", 0, 255},
      {"A\r\nB\r\nC\r\nCOM\r\n", 0, 255},
      {"A\nB\nC\nCOM3\n", 0, 2},  // written with line feeds only
      {"A\r\nB\r\nC\r\nCOM 4 \r\n", 0, 3},
      {"A\r\nB\r\nC\r\nCOM12", 0, 11},  // no line end after the last line
      {"A\r\nB\r\nC\r\n", 0, 255},      // fewer than four lines
      {"", 0, 255},
      {"A\r\nB\r\nC\r\nCO\r\n", 0, 255},  // fourth line shorter than "COM"
      {"A\r\nB\r\nC\r\nCOMx\r\n", 0, 255},
      {"A\r\nB\r\nC\r\nCOM99999999999\r\n", 0, 32767},
      {"A\r\nB\r\nC\r\nCOM2\r\n", -1, 255},  // the command-line option
      // A huge line is not read whole, and beyond 64 KiB no line counts.
      {std::string(60000, 'x') + "\r\nB\r\nC\r\nCOM2\r\n", 0, 1},
      {std::string(100000, 'x') + "\r\nB\r\nC\r\nCOM2\r\n", 0, 255},
      {"A\r\nB\r\nC\r\nCOM3" + std::string(100000, 'x') + "\r\nCOM9\r\n", 0, 2},
      {"A\r\n\r\nC\rCOM4\n", 0, 3},  // an empty line counts; CR or LF alone ends one
  };
  for (const auto& r : rows) {
    // A non-zero value replaces the port after the file has been read, so COM2 gives 255 instead
    // of 1.
    dorparm.localcaller = static_cast<int16_t>(r.localcaller);
    putcaller(fullcaller(), r.text);
    readexitinfo(dorparm);
    // The message shows 40 characters at most, since some of the texts run to 100000.
    EXPECT_EQ(dorparm.tavernix.comport, r.want) << r.text.substr(0, 40);
  }
}

// A length byte of 255 must be cut to the width of its field, or the text would run into the
// fields behind it.
TEST_F(RaReader, OversizedLengthBytesAreCutAtTheirFields) {
  record r = fullcaller();
  for (std::size_t off : {kName, kCity, kPassword, kDataPhone, kVoicePhone, kLoginDate, kCreated})
    r.u8(off, 255);
  putcaller(r);
  readexitinfo(dorparm);
  // 35 name bytes: the 14 of the name, then the bytes that follow in the field.
  EXPECT_EQ(fieldtext(dorparm.username).substr(0, 14), "Peter van Dyke");
  // With at most 35 name bytes, the 36th character stays blank. The reader's name split depends on
  // this, as it looks for a blank without checking that there is one.
  EXPECT_EQ(fieldtext(dorparm.username)[35], ' ');
  EXPECT_EQ(fieldtext(dorparm.location).substr(0, 13), "Amsterdam, NL");
  // The city takes up to 25 bytes in the record and 36 characters in dorparm, which leaves 11
  // blanks.
  EXPECT_EQ(fieldtext(dorparm.location).substr(25), std::string(11, ' '));
  EXPECT_EQ(fieldtext(dorparm.userpassword).substr(0, 5), "tulip");
  EXPECT_EQ(fieldtext(dorparm.userpassword)[15], ' ');
}

TEST_F(RaReader, ShortOrRandomRecordGivesDefinedFields) {
  // The name takes bytes 241 to 247 and just fits into the 250. The attribute byte at 360 is
  // beyond the end and reads as 0, hence TTY.
  putcaller(record(250).i16(kRate, 2400).counted(kName, "Shorty"));
  readexitinfo(dorparm);
  EXPECT_EQ(dorparm.userbaud, 2400);
  EXPECT_EQ(fieldtext(dorparm.firstname), pad("Shorty", 36));
  EXPECT_EQ(dorparm.tty, -1);
  // No login date: an invalid day number, the difference far beyond any limit.
  EXPECT_EQ(dorparm.timeleft, -32768);

  // Random bytes cannot turn AVATAR on, as the reader passes false for it, nor change the port,
  // which comes from the COM2 line of the default text. A rate of 0 does not make the caller local
  // here, unlike in the Opus reader.
  std::mt19937 gen(3);
  for (int i = 0; i < 20; ++i) {
    record rnd(480);
    for (auto& b : rnd.bytes) b = static_cast<uint8_t>(gen());
    putcaller(rnd);
    readexitinfo(dorparm);
    EXPECT_EQ(dorparm.avatar, 0);
    EXPECT_EQ(dorparm.tavernix.comport, 1);
  }
}

}  // namespace
