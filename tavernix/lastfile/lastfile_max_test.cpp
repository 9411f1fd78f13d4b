/*
 * Checks readmaxuser on the 180-byte record of Maximus 1.02. fullcaller is the baseline: one test
 * compares the fields it yields and the whole debug trace, and others change a few bytes of it
 * through the record calls. Time left depends on both the file's time stamp and the clock, so
 * files are stamped at a fixed time where that matters. The parameter record carries over between
 * rows, and values the reader overwrites are set again where they count.
 */
#include <random>

#include "tavernix/lastfile/lastfile.h"
#include "tavernix/lastfile/lastfile_testkit.h"

namespace {

using readerkit::pad;
using readerkit::record;

// Maximus LastUser record, 180 bytes.
constexpr std::size_t kName = 0, kCity = 36, kLeft = 110, kPassword = 112, kCalls = 128,
                      kHelp = 130, kTabs = 132, kFlags = 138, kPriv = 140, kLastCall = 142,
                      kUsed = 162, kRate = 164, kUp = 166, kDown = 168, kWidth = 174, kLength = 175;

record fullcaller() {
  // Some values are picked for their edges: the rate is above 32767 and the upload count is
  // negative, which shows up a word read with the wrong sign. The flags ask for form feed (0x80)
  // and ANSI (0x20).
  record r(180);
  r.raw(kName, "John Smith")
      .raw(kCity, "Springfield, IL")
      .i16(kLeft, 45)
      .raw(kPassword, "SECRET")
      .i16(kCalls, 1234)
      .u8(kHelp, 6)
      .u8(kTabs, 1)
      .u8(kFlags, 0x80 | 0x20)
      .i16(kPriv, 2)
      .raw(kLastCall, "07-05-91 14:22:09")
      .i16(kUsed, 30)
      .i16(kRate, 38400)
      .i16(kUp, -1)
      .i16(kDown, 300)
      .u8(kWidth, 80)
      .u8(kLength, 24);
  return r;
}

class MaxReader : public readerkit::readertest {
 protected:
  // lastus01.bbs as a BBS on DOS would have written it, stamped 14:00:00.
  void putcaller(const record& r) { stamp(put("LASTUS01.BBS", r.str()), 2026, 3, 12, 14, 0, 0); }
};

TEST_F(MaxReader, FullCaller) {
  dorparm.tavernix.mintime = 5;
  putcaller(fullcaller());
  readmaxuser(dorparm);

  EXPECT_EQ(fieldtext(dorparm.username), pad("John Smith", 36));
  EXPECT_EQ(fieldtext(dorparm.firstname), pad("John", 36));
  EXPECT_EQ(fieldtext(dorparm.lastname), pad("Smith", 36));
  EXPECT_EQ(fieldtext(dorparm.location), pad("Springfield  IL", 36));
  EXPECT_EQ(fieldtext(dorparm.userpassword), pad("SECRET", 16));
  EXPECT_EQ(fieldtext(dorparm.privname), "Normal");
  EXPECT_EQ(dorparm.privlevel, 2);
  // Help byte 6 is a novice, who gets the menu file.
  EXPECT_EQ(dorparm.tavernix.helplevel, -1);
  EXPECT_EQ(dorparm.tavernix.comport, 1);  // a remote caller keeps the parameter file's port
  EXPECT_EQ(dorparm.scrwidth, 80);
  EXPECT_EQ(dorparm.scrlength, 24);
  // Read as a signed word this would be -27136.
  EXPECT_EQ(dorparm.userbaud, 38400);
  EXPECT_EQ(fieldtext(dorparm.parity), "N");
  EXPECT_EQ(dorparm.databits, 8);
  EXPECT_EQ(dorparm.stopbits, 1);
  EXPECT_EQ(dorparm.tabs, 1);
  EXPECT_EQ(dorparm.calls, 1234);
  EXPECT_EQ(dorparm.timeused, 30);
  EXPECT_EQ(dorparm.uploaded, -1);  // widened with its sign
  EXPECT_EQ(dorparm.downloaded, 300);
  EXPECT_EQ(fieldtext(dorparm.lastdate), pad("07-05-91", 10));
  // The record has seconds too; the field takes five characters and drops them.
  EXPECT_EQ(fieldtext(dorparm.lasttime), "14:22");
  EXPECT_EQ(dorparm.formfeed, -1);
  EXPECT_EQ(dorparm.ansi, -1);
  EXPECT_EQ(dorparm.avatar, 0);
  EXPECT_EQ(dorparm.tty, 0);
  EXPECT_EQ(fieldtext(dorparm.graphics), "  ANSI  ");
  // Written at 14:00:00 with 45 minutes, read at 14:10:30, 5 kept for the BBS.
  EXPECT_EQ(dorparm.timeleft, 30);
  EXPECT_EQ(dorparm.userhelp, 0);

  EXPECT_TRUE(onscreen(" Reading Max LastUser File ...  BBS\\lastus01.bbs"));
  const std::vector<std::string> want = {
      "    Reading Max LastUser File ...  BBS\\lastus01.bbs",
      "         User Name : John Smith",
      "         User City : Springfield  IL",
      "       User Privil : Normal",
      "        User Calls :  1234",
      "    User Time Used :  30",
      "     User Graphics :   ANSI",
      "     User Baudrate :  38400",
      "    Time Remaining :  30",
      "         Com Port  :  1",
      "         Menu File : ",
  };
  // The full list is compared, so the order of the lines and the width of the labels count as
  // well.
  EXPECT_EQ(debuglines(), want);
}

TEST_F(MaxReader, MinutesLeftFromTheTimeStamp) {
  // Read at 00:05 on 13 March 2026.
  const struct {
    int month, day, hour, minute;  // the file's time stamp in 2026
    int word, mintime;
    // Time left is the word less the minutes since the stamp, less mintime. For 12 March 23:00
    // that is 1500 - 65 = 1435. From 1 January it is 71 days and 5 minutes, or 102245 minutes, so
    // the result stops at -32768.
    int want;
  } rows[] = {
      {3, 12, 23, 50, 30, 5, 10},  // end minute 1460 is 20 of the next day
      {3, 12, 23, 35, 25, 0, -5},  // ends at midnight exactly
      {3, 13, 0, 0, 10, 0, 5},       {3, 12, 23, 50, -1, 0, -16},  // the word is signed
      {3, 12, 23, 0, 1500, 0, 1435},                               // more than a day left
      {1, 1, 0, 0, 0, 0, -32768},                                  // ten weeks old: beyond 16 bits
  };
  for (const auto& r : rows) {
    dorparm.tavernix.mintime = r.mintime;
    stamp(put("lastus01.bbs", record(180).i16(kLeft, r.word).str()), 2026, r.month, r.day, r.hour,
          r.minute, 0);
    // For the stamps of the 12th midnight has passed, so a difference of the times of day alone
    // would come out wrong.
    readerkit::setclock(2026, 3, 13, 0, 5, 0);
    readmaxuser(dorparm);
    EXPECT_EQ(dorparm.timeleft, r.want)
        << r.month << "-" << r.day << " " << r.hour << ":" << r.minute;
  }
}

TEST_F(MaxReader, PrivilegeIsASignedWord) {
  const struct {
    // 0x0102 has the low byte of Normal, so a reader that took one byte would give it that name.
    // Values between or beyond the known levels keep their number and get a blank name.
    int value;
    const char* name;
  } rows[] = {{-2, " Twit "}, {10, "SysOp "}, {9, "      "}, {-1, "      "}, {0x0102, "      "}};
  for (const auto& r : rows) {
    putcaller(fullcaller().i16(kPriv, r.value));
    readmaxuser(dorparm);
    EXPECT_EQ(dorparm.privlevel, r.value);
    EXPECT_EQ(fieldtext(dorparm.privname), r.name) << r.value;
  }
}

TEST_F(MaxReader, NodeTextOfTheTask) {
  // Task 0 stands as ER and a single digit gets a leading zero; the file on disk may have its name
  // in any case.
  const struct {
    int task;
    const char* file;
  } rows[] = {{0, "LASTUSER.BBS"}, {5, "lastus05.bbs"}, {12, "Lastus12.Bbs"}};
  for (const auto& r : rows) {
    dorparm.tavernix.task = static_cast<int16_t>(r.task);
    // No time stamp is set, as time left is not looked at here.
    put(r.file, fullcaller().str());
    readmaxuser(dorparm);
    EXPECT_EQ(fieldtext(dorparm.firstname), pad("John", 36)) << r.file;
  }
}

TEST_F(MaxReader, TerminalKindAndFormFeed) {
  // 0x80 is form feed, 0x20 ANSI and 0x04 AVATAR. With both terminal bits set AVATAR wins, with
  // neither it is TTY, and 0x01 has no effect.
  const readerkit::terminalrow rows[] = {
      {0x00, 0, 0, -1, 0, "  TTY   "},         {0x20, -1, 0, 0, 0, "  ANSI  "},
      {0x04, 0, -1, 0, 0, " AVATAR "},         {0x24, 0, -1, 0, 0, " AVATAR "},
      {0x80 | 0x01, 0, 0, -1, -1, "  TTY   "},
  };
  for (const auto& r : rows) {
    putcaller(fullcaller().u8(kFlags, r.flags));
    readmaxuser(dorparm);
    readerkit::expectterminal(r);
  }
}

TEST_F(MaxReader, LocalCallerAndHelpLevel) {
  const struct {
    // Either a zero rate or the command-line option makes the port 255; the option does so even
    // with a rate of 2400 in the record. A helpprm of -1 outweighs the caller's own level, while 0
    // and 5 give way to it.
    int rate, localcaller, helpbyte, helpprm;
    int comport, helplevel;
  } rows[] = {
      {2400, 0, 3, 0, 1, 0},     // remote: the parameter file's port stays
      {0, 0, 4, 0, 255, -1},     // rate 0 is a local caller
      {2400, -1, 0, 5, 255, 0},  // the command-line option
      {2400, 0, 0, -1, 1, -1},   // -1 in the parameter file always shows the menu
  };
  for (const auto& r : rows) {
    // These three are inputs as well as results: without a fresh start, the 255 and -1 of the
    // second row would carry over to the next.
    dorparm.tavernix.comport = 1;
    dorparm.localcaller = static_cast<int16_t>(r.localcaller);
    dorparm.tavernix.helplevel = static_cast<int16_t>(r.helpprm);
    putcaller(fullcaller().i16(kRate, r.rate).u8(kHelp, r.helpbyte));
    readmaxuser(dorparm);
    EXPECT_EQ(dorparm.tavernix.comport, r.comport) << r.rate << " " << r.localcaller;
    EXPECT_EQ(dorparm.tavernix.helplevel, r.helplevel) << r.helpbyte << " " << r.helpprm;
    EXPECT_EQ(dorparm.localcaller, r.localcaller);  // Maximus never sets it
  }
}

TEST_F(MaxReader, NameCityAndLastCallTexts) {
  const struct {
    // The texts split at the first blank. "05 Jul 91 14:22:09" therefore gives the date 05 and a
    // time cut to "Jul 9". In the name the leading blanks go first, and the second blank after
    // Anne stays with the last name. A lone name leaves the last name blank.
    std::string name, first, last, lastcall, date, time;
  } rows[] = {
      {"Sysop", "Sysop", " ", "05 Jul 91 14:22:09", "05", "Jul 9"},
      {"  Anne  Marie Lee ", "Anne", " Marie Lee", "07-05-91", "07-05-91", ""},
      {"", "", " ", std::string(19, '\0'), "", ""},
  };
  for (const auto& r : rows) {
    // Each field is zeroed before its new text, or the end of a longer old text would remain.
    putcaller(fullcaller()
                  .raw(kName, std::string(36, '\0'))
                  .raw(kName, r.name)
                  .raw(kLastCall, std::string(19, '\0'))
                  .raw(kLastCall, r.lastcall)
                  .raw(kCity, std::string(36, '\0'))
                  .raw(kCity, ",Paris,, France"));
    readmaxuser(dorparm);
    EXPECT_EQ(fieldtext(dorparm.firstname), pad(r.first, 36)) << r.name;
    EXPECT_EQ(fieldtext(dorparm.lastname), pad(r.last, 36)) << r.name;
    EXPECT_EQ(fieldtext(dorparm.lastdate), pad(r.date, 10)) << r.lastcall;
    EXPECT_EQ(fieldtext(dorparm.lasttime), pad(r.time, 5)) << r.lastcall;
    // Commas become blanks and the leading one is trimmed; the two after Paris and the blank
    // beside them make three.
    EXPECT_EQ(fieldtext(dorparm.location), pad("Paris   France", 36));
  }
}

TEST_F(MaxReader, ShortOrRandomRecordGivesDefinedFields) {
  // Ten bytes: the rest of the record reads as zero.
  putcaller(record(10).raw(0, "Al Bundy"));
  readmaxuser(dorparm);
  EXPECT_EQ(fieldtext(dorparm.username), pad("Al Bundy", 36));
  EXPECT_EQ(dorparm.userbaud, 0);
  // The rate lies beyond the ten bytes and reads as 0, which makes the caller local; zero flags
  // likewise give TTY and privilege 0 its own name.
  EXPECT_EQ(dorparm.tavernix.comport, 255);
  EXPECT_EQ(dorparm.tty, -1);
  EXPECT_EQ(fieldtext(dorparm.privname), "Disgr ");

  std::mt19937 gen(7);
  for (int i = 0; i < 20; ++i) {
    // The sizes run from 180 to 199, none of them that of a later layout, so random bytes cannot
    // pass for one.
    record r(180 + static_cast<std::size_t>(i));
    for (auto& b : r.bytes) b = static_cast<uint8_t>(gen());
    putcaller(r);
    readmaxuser(dorparm);
    EXPECT_EQ(1, (dorparm.ansi != 0) + (dorparm.avatar != 0) + (dorparm.tty != 0));
  }
}

}  // namespace
