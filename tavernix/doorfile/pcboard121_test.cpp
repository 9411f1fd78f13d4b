// PCBoard 12.1 files, compared byte for byte with records built from the
// layout tables.
#include "tavernix/doorfile/pcboard_testkit.h"

namespace {

using pcbkit::recordof;
using pcbkit::row;
using pcbkit::words;

// Spelled out instead of taken from kPcbSystemText, so a change to that constant makes the
// comparison fail. It has 29 characters; the 30th position of the comment field stays blank.
const std::string kSystemText = "Tavernix project - door menus";

// Compared with 11.8a, the time left at 77 is a four-byte single in seconds, and the nine words
// start at 92, four positions earlier. The value 500 at 112 takes eight bytes instead of four,
// which brings the field at 120 back to the same place.
std::vector<row> sysrows() {
  std::vector<row> rows = pcbkit::sysheadrows();
  rows.insert(rows.end(), {{73, pcbkit::kLogon35700},
                           {77, std::string("\x00\x00\x61\x8B", 4)},  // 30 minutes: 1800 seconds
                           {81, pcbkit::kLogon35700},
                           {85, "10:00"},
                           {90, words({5})},
                           {92, words({-1, -1, 0, -1, 0, 0, 0, -1, -1})},
                           {110, words({3})},
                           {112, std::string("\0\0\0\0\0\0\x7A\x89", 8)},
                           {120, words({0})},
                           {126, " 0"},
                           {128, "N"}});
  return rows;
}

// The digit is item 94; the three fixed texts behind it are items 95 to 97.
std::string datline(const std::string& com, const std::string& rate, const std::string& digit) {
  return pcbkit::datitems(com, rate) + digit + ",Z,Z,Zend";
}

// The rows both users records share.
std::vector<row> userrows(bool sysop) {
  // Names, cities, passwords, the words at 120 and the number at 170 are left to the two callers
  // of this function, since they differ between the records.
  return {{62, "555-123-4567 "},
          {75, "555-123-4567 "},
          {88, "12-31-91"},
          {96, "01:00"},
          {101, sysop ? "Y" : "N"},
          {102, "N"},
          {103, sysop ? "123456789" : "123670000"},
          {112, "2"},
          {113, "Y"},
          {114, "911231"},
          {152, "0"},
          {153, "900529"},
          {159, words({8192})},
          {161, "123456789"},
          {178, "USERS Created by TAVERNIX V1 "},
          {208, kSystemText}};
}

// Rows need no order, as each carries its own position. The number at 170 is the fixed 157 for the
// sysop, while the caller's comes from dp.downloaded.
std::vector<row> sysopuserrows() {
  std::vector<row> rows = userrows(true);
  rows.insert(rows.end(),
              {{1, "Jane Sysop"},
               {26, "LOCAL"},
               {50, "MULBERRY"},
               // localrows 25 third.
               {120, words({8192, 83, 25, 27, 29, 14, 62, 17, 61, 43, 15, 23, 16, 27, 113, 14})},
               {170, std::string("\0\0\0\0\0\0\x1D\x88", 8)}});
  return rows;
}

std::vector<row> calleruserrows() {
  std::vector<row> rows = userrows(false);
  rows.insert(rows.end(),
              {{1, "JOHN DOE"},
               {26, "SPRINGFIELD"},
               {50, "SECRET"},
               // scrlength 23 third.
               {120, words({8192, 18, 23, 27, 29, 14, 62, 0, 0, 43, 15, 0, 0, 27, 113, 14})},
               {170, std::string("\0\0\0\0\0\x40\x1A\x8B", 8)}});  // 1234 downloaded
  return rows;
}

using Pcb121Test = pcbkit::PcbAtTenTest;

TEST_F(Pcb121Test, RemoteAnsiCaller) {
  writepcb121(dp);

  const std::string sys = drop("PCBOARD.SYS");
  EXPECT_EQ(sys.size(), 128u);
  EXPECT_RECORD(sys, pcbkit::record(128, sysrows()));

  EXPECT_EQ(drop("PCBOARD.DAT"), dropkit::crlf({"*** PCBoard Version 12.1 data file ***",
                                                datline("COM2:", "2400", "2")}));

  const std::string users = drop("USERS");
  // Two records of 256 bytes.
  EXPECT_EQ(users.size(), 512u);
  EXPECT_RECORD(recordof(users, 256, 1), pcbkit::record(256, sysopuserrows()));
  EXPECT_RECORD(recordof(users, 256, 2), pcbkit::record(256, calleruserrows()));

  EXPECT_EQ(loglines(), (std::vector<std::string>{
                            "Written DOORS\\PCBOARD.SYS Version 12.1 file",
                            "Written DOORS\\PCBOARD.DAT Version 12.1 file",
                            "Written DOORS\\USERS Version 12.1 file",
                        }));
}

TEST_F(Pcb121Test, LocalSessionAndLockedRate) {
  makelocal(dp);
  dp.ansi = 0;
  writepcb121(dp);
  std::vector<row> rows = sysrows();
  rows.push_back({11, "Loca"});
  rows.push_back({57, " 0"});
  EXPECT_RECORD(drop("PCBOARD.SYS"), pcbkit::record(128, rows));
  // Item 94, the node, has no local case: COM number 256 gives 6.
  EXPECT_EQ(droplines("PCBOARD.DAT").at(1), datline("COM6:", "Loca", "6"));

  // Starting again from caller() drops the local settings and the ansi value of 0, so the second
  // half tests a remote session with port index 0, which is COM1.
  dp = caller();
  dp.tavernix.locked = 19200;
  dp.doorbaud = 19200;
  dp.tavernix.comport = 0;
  writepcb121(dp);
  EXPECT_EQ(drop("PCBOARD.SYS").substr(10, 4), "1920");
  EXPECT_EQ(droplines("PCBOARD.DAT").at(1), datline("COM1:", "1920", "1"));
}

// 546 minutes are 32760 seconds, the last whole minute that a signed 16-bit integer could hold.
// The next case goes past that limit, and 32767 is the largest value timeleft can take.
TEST_F(Pcb121Test, SecondsLeftKeepTheirFullValue) {
  const struct {
    int16_t minutes;
    std::string single;
  } cases[] = {
      {0, std::string(4, '\0')},
      {546, std::string("\x00\xF0\x7F\x8F", 4)},    // 32760
      {600, std::string("\x00\xA0\x0C\x90", 4)},    // 36000: past 16 bits
      {32767, std::string("\x20\xFE\x6F\x95", 4)},  // 1966020
  };
  for (const auto& c : cases) {
    dp.timeleft = c.minutes;
    writepcb121(dp);
    // Position 77, which substr counts as 76.
    EXPECT_EQ(drop("PCBOARD.SYS").substr(76, 4), c.single) << c.minutes;
  }
}

TEST_F(Pcb121Test, SysopNames) {
  // One word: the sysop's last name is a single blank.
  setfield(dp.sysopfirst, "Jane");
  setfield(dp.sysoplast, " ");
  writepcb121(dp);
  // The joining blank and the blank last name merge into the padding, so the field reads as "Jane"
  // alone.
  EXPECT_EQ(drop("USERS").substr(0, 25), "Jane" + std::string(21, ' '));

  // The trailing blank is trimmed before the names are joined. The result is then cut to 25
  // characters: 10 for the first name, one blank and 14 of the last name.
  setfield(dp.sysopfirst, "Maximilian ");
  setfield(dp.sysoplast, "Sysopovich-Longname Third");
  setfield(dp.username, "BARTHOLOMEW JOHNATHAN HUMPERDINCK");
  writepcb121(dp);
  const std::string users = drop("USERS");
  EXPECT_EQ(users.substr(0, 25), "Maximilian Sysopovich-Lon");
  EXPECT_EQ(users.substr(256, 25), "BARTHOLOMEW JOHNATHAN HUM");
  // The same 25 characters as in USERS, but in a field of 27, so two blanks follow.
  EXPECT_EQ(drop("PCBOARD.SYS").substr(14, 27), "BARTHOLOMEW JOHNATHAN HUM  ");
}

TEST_F(Pcb121Test, UsersRecordsBeyondTwoAreKept) {
  // The 512 bytes of "u" are the two records to be replaced. The last 100 bytes are only part of a
  // record and have to stay unchanged too.
  const std::string old = std::string(512, 'u') + std::string(256, '3') + std::string(100, '4');
  dropkit::writefile(scratch / "doors" / "USERS", old);
  writepcb121(dp);
  const std::string users = drop("USERS");
  EXPECT_RECORD(recordof(users, 256, 1), pcbkit::record(256, sysopuserrows()));
  EXPECT_EQ(users.substr(512), std::string(256, '3') + std::string(100, '4'));
}

}  // namespace
