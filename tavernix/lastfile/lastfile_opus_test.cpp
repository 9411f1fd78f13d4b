/*
 * Checks readopususer against hand-built LastUser records of 1083 bytes. A test takes the record
 * from fullcaller, overrides the fields it is about, writes it out through the fixture's
 * putcaller, runs the reader and compares dorparm with the expected values. Unless a test calls
 * setclock, the time is 14:10:30 on the 12th, which is also the day the default record ends on.
 * The loops reuse one dorparm, so a row has to set again any input field that the reader itself
 * changes.
 */
#include <random>

#include "tavernix/lastfile/lastfile.h"
#include "tavernix/lastfile/lastfile_testkit.h"

namespace {

using readerkit::pad;
using readerkit::record;

// Opus LastUser record, 1083 bytes.
constexpr std::size_t kName = 0, kCity = 36, kPassword = 72, kCalls = 136, kPriv = 138, kHelp = 139,
                      kTabs = 140, kFlags = 146, kUsed = 156, kUp = 160, kDown = 164, kWidth = 172,
                      kLength = 173, kRate = 1024, kPort = 1026, kEndMinute = 1042, kEndHour = 1044,
                      kEndDay = 1046, kLastCall = 1058;

// Returned by value, and the setters chain, so a test can override single fields:
// fullcaller().i16(kRate, 0) is the same caller with a local rate. The last-call text has 24
// characters; the NUL added to it fills the field's 25th byte, which the reader copies into the
// date.
record fullcaller() {
  record r(1083);
  r.raw(kName, "Mary Ann Jones")
      .raw(kCity, "Leeds,UK")
      .raw(kPassword, "hunter2")
      .i16(kCalls, 77)
      .u8(kPriv, 0x60)
      .u8(kHelp, 2)
      .u8(kTabs, 0)
      .i16(kFlags, 0x0100)
      .i16(kUsed, 12)
      .i32(kUp, 100000)
      .i32(kDown, -2)
      .u8(kWidth, 132)
      .u8(kLength, 43)
      .i16(kRate, 57600)
      .i16(kPort, 2)
      .i16(kEndMinute, 0)
      .i16(kEndHour, 15)
      .i16(kEndDay, 12)
      .raw(kLastCall, std::string("Fri Jul 05 14:22:09 1991") + '\0');
  return r;
}

class OpusReader : public readerkit::readertest {
 protected:
  // The name is in upper case while the reader asks for lastus01.dat, so these tests also rely on
  // file names matching whatever their case. The 01 has to agree with the task number dorparm
  // starts with.
  void putcaller(const record& r) { put("LASTUS01.DAT", r.str()); }
};

TEST_F(OpusReader, FullCaller) {
  dorparm.tavernix.mintime = 10;
  putcaller(fullcaller());
  readopususer(dorparm);

  EXPECT_EQ(fieldtext(dorparm.username), pad("Mary Ann Jones", 36));
  // The name is split at its first blank, so a middle name goes to the last name.
  EXPECT_EQ(fieldtext(dorparm.firstname), pad("Mary", 36));
  EXPECT_EQ(fieldtext(dorparm.lastname), pad("Ann Jones", 36));
  // The comma of "Leeds,UK" comes out as a blank.
  EXPECT_EQ(fieldtext(dorparm.location), pad("Leeds UK", 36));
  EXPECT_EQ(fieldtext(dorparm.userpassword), pad("hunter2", 16));
  EXPECT_EQ(fieldtext(dorparm.privname), "Worthy");
  EXPECT_EQ(dorparm.privlevel, 0x60);
  // Help byte 2 is not above 3 and the preset level is not -1, which leaves the level at 0.
  EXPECT_EQ(dorparm.tavernix.helplevel, 0);
  EXPECT_EQ(dorparm.localcaller, 0);
  // The record stores an index counted from 0, so 2 stands for COM3 and is passed on unchanged.
  EXPECT_EQ(dorparm.tavernix.comport, 2);
  EXPECT_EQ(dorparm.scrwidth, 132);
  EXPECT_EQ(dorparm.scrlength, 43);
  EXPECT_EQ(dorparm.userbaud, 57600);  // unsigned
  EXPECT_EQ(fieldtext(dorparm.parity), "N");
  EXPECT_EQ(dorparm.databits, 8);
  EXPECT_EQ(dorparm.stopbits, 1);
  EXPECT_EQ(dorparm.tabs, 0);
  EXPECT_EQ(dorparm.calls, 77);
  EXPECT_EQ(dorparm.timeused, 12);
  EXPECT_EQ(dorparm.uploaded, 100000);
  EXPECT_EQ(dorparm.downloaded, -2);
  // Day, month, the year's last two digits and the byte after them.
  EXPECT_EQ(fieldtext(dorparm.lastdate), std::string("05 Jul 91") + '\0');
  EXPECT_EQ(fieldtext(dorparm.lasttime), "14:22");
  EXPECT_EQ(dorparm.formfeed, 0);
  EXPECT_EQ(dorparm.avatar, -1);
  EXPECT_EQ(dorparm.ansi, 0);
  EXPECT_EQ(dorparm.tty, 0);
  EXPECT_EQ(fieldtext(dorparm.graphics), " AVATAR ");
  // Ends at 15:00 today, now 14:10:30: 50 minutes, 10 kept for the BBS.
  EXPECT_EQ(dorparm.timeleft, 40);

  EXPECT_TRUE(onscreen("Reading Opus LastUser File ...  BBS\\lastus01.dat"));
  const std::vector<std::string> want = {
      "    Reading Opus LastUser File ...  BBS\\lastus01.dat",
      "         User Name : Mary Ann Jones",
      "         User City : Leeds UK",
      "       User Privil : Worthy",
      "        User Calls :  77",
      "    User Time Used :  12",
      "     User Graphics :  AVATAR",
      "     User Baudrate :  57600",
      "    Time Remaining :  40",
      "         Com Port  :  2",
      "         Menu File : ",
  };
  // Comparing the whole list fixes the order and the number of the lines too: an extra debug line
  // in the reader fails here.
  EXPECT_EQ(debuglines(), want);
}

// The end time lies past midnight: from 23:55 to 00:20 on day 13 is 25 minutes, less the 5 of
// mintime gives 20. Taking the hours and minutes without the day would give a negative result.
TEST_F(OpusReader, TimeEndsTomorrow) {
  dorparm.tavernix.mintime = 5;
  putcaller(fullcaller().i16(kEndMinute, 20).i16(kEndHour, 0).i16(kEndDay, 13));
  readerkit::setclock(2026, 3, 12, 23, 55, 0);
  readopususer(dorparm);
  EXPECT_EQ(dorparm.timeleft, 20);
}

// Codes from 80h up would turn negative if the byte were read as signed. C0h and FFh have no name
// and give six blanks, yet the code itself is still stored.
TEST_F(OpusReader, PrivilegeKeepsTheRawCode) {
  const struct {
    int code;
    const char* name;
  } rows[] = {
      {0x10, " Twit "}, {0xB0, "AsSys "}, {0xD0, "SysOp "}, {0xC0, "      "}, {0xFF, "      "}};
  for (const auto& r : rows) {
    putcaller(fullcaller().u8(kPriv, r.code));
    readopususer(dorparm);
    EXPECT_EQ(dorparm.privlevel, r.code);  // the byte, without sign
    EXPECT_EQ(fieldtext(dorparm.privname), r.name) << r.code;
  }
}

// The node number in the file name has two digits: task 5 gives 05, and task 0 gives the 00 that
// the reader passes to lastfilenode.
TEST_F(OpusReader, NodeTextOfTheTask) {
  const struct {
    int task;
    const char* file;
  } rows[] = {{0, "lastus00.dat"}, {5, "LASTUS05.DAT"}};
  for (const auto& r : rows) {
    dorparm.tavernix.task = static_cast<int16_t>(r.task);
    put(r.file, fullcaller().str());
    readopususer(dorparm);
    EXPECT_EQ(fieldtext(dorparm.firstname), pad("Mary", 36)) << r.file;
  }
}

// After the flags word, a row lists the expected ansi, avatar, tty, form feed and graphics text.
// With both terminal bits set (0120h) AVATAR wins, and 0004h, the AVATAR bit of Maximus 1.02,
// means nothing here.
TEST_F(OpusReader, TerminalKindAndFormFeed) {
  const readerkit::terminalrow rows[] = {
      {0x0000, 0, 0, -1, 0, "  TTY   "},  {0x0020, -1, 0, 0, 0, "  ANSI  "},
      {0x0100, 0, -1, 0, 0, " AVATAR "},  {0x0120, 0, -1, 0, 0, " AVATAR "},
      {0x0080, 0, 0, -1, -1, "  TTY   "}, {0x0004, 0, 0, -1, 0, "  TTY   "},
  };
  for (const auto& r : rows) {
    putcaller(fullcaller().i16(kFlags, r.flags));
    readopususer(dorparm);
    readerkit::expectterminal(r);
  }
}

TEST_F(OpusReader, LocalCallerAndPort) {
  const struct {
    int rate, localcaller, port;
    int wantlocal, wantport;
  } rows[] = {
      {2400, 0, 2, 0, 2},
      {0, 0, 2, -1, 255},      // rate 0: local, the record's port is not used
      {2400, -1, 2, -1, 255},  // the command-line option
      {2400, 0, 0, 0, 0},      // COM1
  };
  for (const auto& r : rows) {
    // The reader sets localcaller to -1 on a zero rate and never clears it, so without this line
    // the second row would make the later ones local as well.
    dorparm.localcaller = static_cast<int16_t>(r.localcaller);
    putcaller(fullcaller().i16(kRate, r.rate).i16(kPort, r.port));
    readopususer(dorparm);
    EXPECT_EQ(dorparm.localcaller, r.wantlocal) << r.rate;
    EXPECT_EQ(dorparm.tavernix.comport, r.wantport) << r.rate;
  }
}

// The level becomes -1 when the help byte is above 3 or when it was -1 beforehand; byte 3 with a
// preset of 0 stays 0. The preset is written again for each row because the reader overwrites it.
TEST_F(OpusReader, HelpLevelAndOneWordName) {
  const struct {
    int helpbyte, helpprm, want;
  } rows[] = {{3, 0, 0}, {4, 0, -1}, {0, -1, -1}, {255, 7, -1}};
  for (const auto& r : rows) {
    dorparm.tavernix.helplevel = static_cast<int16_t>(r.helpprm);
    // The 36 NULs clear the name field first, so that nothing of the longer default name can
    // follow "Zed".
    putcaller(
        fullcaller().u8(kHelp, r.helpbyte).raw(kName, std::string(36, '\0')).raw(kName, "Zed"));
    readopususer(dorparm);
    EXPECT_EQ(dorparm.tavernix.helplevel, r.want) << r.helpbyte << " " << r.helpprm;
    EXPECT_EQ(fieldtext(dorparm.firstname), pad("Zed", 36));
    EXPECT_EQ(fieldtext(dorparm.lastname), pad(" ", 36));
  }
}

// Privilege at offset 138 still lies inside the 200 bytes. The rate at 1024 does not: it reads as
// 0, which makes the caller local and forces port 255.
TEST_F(OpusReader, ShortOrRandomRecordGivesDefinedFields) {
  // The time fields lie beyond a short file: they read as zero.
  putcaller(record(200).raw(kName, "Short Record").u8(kPriv, 0xD0));
  readopususer(dorparm);
  EXPECT_EQ(fieldtext(dorparm.privname), "SysOp ");
  EXPECT_EQ(dorparm.localcaller, -1);
  EXPECT_EQ(dorparm.tavernix.comport, 255);
  EXPECT_EQ(fieldtext(dorparm.lasttime), std::string(5, '\0'));
  // End 00:00 on day 0, i.e. not today: tomorrow's midnight minus 14:10.
  EXPECT_EQ(dorparm.timeleft, 1440 - 850);

  // The fixed seed makes a failure repeatable. Whatever the flag bits are, exactly one terminal
  // kind must be set.
  std::mt19937 gen(11);
  for (int i = 0; i < 20; ++i) {
    record r(1083);
    for (auto& b : r.bytes) b = static_cast<uint8_t>(gen());
    putcaller(r);
    readopususer(dorparm);
    EXPECT_EQ(1, (dorparm.ansi != 0) + (dorparm.avatar != 0) + (dorparm.tty != 0));
  }
}

}  // namespace
