// PCBoard 11.8a files, compared byte for byte with records built from the
// layout tables.
#include "tavernix/doorfile/pcboard_testkit.h"

namespace {

using pcbkit::recordof;
using pcbkit::repeat;
using pcbkit::row;
using pcbkit::words;

// Positions count from 1. At the fixture's 10:00 the clock stands at 36000 seconds; the logon
// value is 300 less, hence 35700 at both 73 and 81, while the text at 85 keeps 10:00. Time left at
// 77 is a two-byte count of minutes here. The nine words from 96 fill 96 to 113, so the next field
// starts at 114.
std::vector<row> sysrows() {
  std::vector<row> rows = pcbkit::sysheadrows();
  rows.insert(rows.end(), {{73, pcbkit::kLogon35700},
                           {77, words({30})},
                           {81, pcbkit::kLogon35700},
                           {85, "10:00"},
                           {90, words({5})},
                           {96, words({-1, -1, 0, -1, 0, 0, 0, -1, -1})},
                           {114, words({3})},
                           {116, std::string("\x00\x00\x7A\x89", 4)},
                           {120, words({0})}});
  return rows;
}

// Line 2 of PCBOARD.DAT, its items written out by hand.
std::string datline(const std::string& com, const std::string& rate, const std::string& node) {
  // The node digit follows the text of datitems directly, so that text has to end with its
  // separating comma.
  return pcbkit::datitems(com, rate) + node + ",Zend";
}

// The sixteen words from 120 end at 151, so the single character at 152 closes the record. The
// third word is 24 in both users records, not the 25 and 23 that dp holds for the two screens.
std::vector<row> sysopuserrows() {
  return {{1, "Jane Sysop"},
          {26, "LOCAL"},
          {50, "MULBERRY"},
          {62, "555-123-4567 "},
          {75, "555-123-4567 "},
          {88, "12-31-91"},
          {96, "01:00"},
          {101, "Y"},
          {102, "N"},
          {103, "123456789"},
          {112, "2"},
          {113, "Y"},
          {114, "911231"},
          {120, words({8192, 83, 24, 27, 29, 14, 62, 17, 61, 43, 15, 23, 16, 27, 113, 14})},
          {152, "0"}};
}

// The caller's words at 120 differ from the sysop's in the second value, 18 for 83, and in four
// values that are 0. The zeros must stay in the list, as they keep the later words at their
// positions.
std::vector<row> calleruserrows() {
  return {{1, "JOHN DOE"},
          {26, "SPRINGFIELD"},
          {50, "SECRET"},
          {62, "555-123-4567 "},
          {75, "555-123-4567 "},
          {88, "12-31-91"},
          {96, "01:00"},
          {101, "N"},
          {102, "N"},
          {103, "123670000"},
          {112, "2"},
          {113, "Y"},
          {114, "911231"},
          {120, words({8192, 18, 24, 27, 29, 14, 62, 0, 0, 43, 15, 0, 0, 27, 113, 14})},
          {152, "0"}};
}

using Pcb118Test = pcbkit::PcbAtTenTest;

TEST_F(Pcb118Test, RemoteAnsiCaller) {
  writepcb118(dp);

  const std::string sys = drop("PCBOARD.SYS");
  EXPECT_EQ(sys.size(), 128u);
  EXPECT_RECORD(sys, pcbkit::record(128, sysrows()));

  // crlf puts the line ends into the expected text, so the whole file is compared and not just its
  // two lines.
  EXPECT_EQ(drop("PCBOARD.DAT"), dropkit::crlf({"*** PCBoard Version 11.8a data file ***",
                                                datline("COM2:", "2400", "2")}));

  const std::string users = drop("USERS");
  // Two records of 152 bytes, the sysop's first; recordof counts them from 1.
  EXPECT_EQ(users.size(), 304u);
  EXPECT_RECORD(recordof(users, 152, 1), pcbkit::record(152, sysopuserrows()));
  EXPECT_RECORD(recordof(users, 152, 2), pcbkit::record(152, calleruserrows()));

  EXPECT_EQ(loglines(), (std::vector<std::string>{
                            "Written DOORS\\PCBOARD.SYS Version 11.8a file",
                            "Written DOORS\\PCBOARD.DAT Version 11.8a file",
                            "Written DOORS\\USERS Version 11.8a file",
                        }));
}

TEST_F(Pcb118Test, LocalSession) {
  makelocal(dp);
  dp.ansi = 0;
  writepcb118(dp);
  std::vector<row> rows = sysrows();
  // A later row replaces an earlier one at the same position, so these two must come after those
  // of sysrows. The rest of the record has to match the remote session.
  rows.push_back({11, "Loca"});
  rows.push_back({57, " 0"});
  EXPECT_RECORD(drop("PCBOARD.SYS"), pcbkit::record(128, rows));
  // Port index 255 is COM number 256: item 43, the modem port, keeps its last digit.
  EXPECT_EQ(droplines("PCBOARD.DAT").at(1), datline("COM6:", "Loca", "0"));
}

// The rate has the four positions 11 to 14, with the caller's name right behind it at 15. A rate
// of three digits gets a leading blank; a longer one loses its end, so 19200 gives 1920 and 115200
// gives 1152.
TEST_F(Pcb118Test, RateTextOfFour) {
  const struct {
    int32_t rate;
    const char* text;
  } cases[] = {{300, " 300"}, {2400, "2400"}, {19200, "1920"}, {38400, "3840"}, {115200, "1152"}};
  for (const auto& c : cases) {
    dp.doorbaud = c.rate;
    writepcb118(dp);
    EXPECT_EQ(drop("PCBOARD.SYS").substr(10, 4), c.text) << c.rate;
    EXPECT_EQ(droplines("PCBOARD.DAT").at(1), datline("COM2:", c.text, "2")) << c.rate;
  }
}

TEST_F(Pcb118Test, ClockFields) {
  // Before 00:05 the logon seconds are not reduced; hours 0 to 2 stay in
  // the last-call time, later hours become 01.
  const struct {
    int hour, minute, second;
    double fraction;
    // The logon bytes are built with an explicit length of 4, since a zero byte would otherwise
    // end the literal. For 02:10 the value is 7800 - 300 = 7500.
    std::string logon, hhmm, lastcall;
  } cases[] = {
      {0, 4, 0, 0, std::string("\x00\x00\x70\x88", 4), "00:04", "00:04"},     // 240
      {2, 10, 0, 0, std::string("\x00\x60\x6A\x8D", 4), "02:10", "02:10"},    // 7500
      {10, 0, 0, 0.5, std::string("\x80\x74\x0B\x90", 4), "10:00", "01:00"},  // 35700.5
      {14, 22, 0, 0, std::string("\x00\xDC\x48\x90", 4), "14:22", "01:22"},   // 51420
  };
  for (const auto& c : cases) {
    clockat(c.hour, c.minute, c.second, c.fraction);
    writepcb118(dp);
    const std::string sys = drop("PCBOARD.SYS");
    EXPECT_EQ(sys.substr(72, 4), c.logon) << c.hhmm;
    EXPECT_EQ(sys.substr(80, 4), c.logon) << c.hhmm;
    EXPECT_EQ(sys.substr(84, 5), c.hhmm);
    const std::string users = drop("USERS");
    EXPECT_EQ(users.substr(95, 5), c.lastcall) << c.hhmm;
    // Position 96 of the second record: 152 bytes for the sysop's record, then 95 because substr
    // counts from 0.
    EXPECT_EQ(users.substr(152 + 95, 5), c.lastcall) << c.hhmm;
  }
}

// The name has 27 positions in PCBOARD.SYS but at most 25 characters are taken, which leaves two
// blanks at the end. In USERS it has exactly 25. The sysop's name comes from the single field
// sysopname in this version.
TEST_F(Pcb118Test, LongNamesAreCut) {
  setfield(dp.username, "BARTHOLOMEW JOHNATHAN HUMPERDINCK");
  setfield(dp.firstname, "BARTHOLOMEWSONIUS");
  setfield(dp.tavernix.sysopname, "MAXIMILIAN SYSOPOVICH THE THIRD");
  setfield(dp.userpassword, "AVERYLONGPASSWORD");
  writepcb118(dp);
  const std::string sys = drop("PCBOARD.SYS");
  EXPECT_EQ(sys.substr(14, 27), "BARTHOLOMEW JOHNATHAN HUM  ");
  EXPECT_EQ(sys.substr(41, 15), "BARTHOLOMEWSONI");
  EXPECT_EQ(sys.substr(58, 12), "AVERYLONGPAS");
  const std::string users = drop("USERS");
  EXPECT_EQ(users.substr(0, 25), "MAXIMILIAN SYSOPOVICH THE");
  EXPECT_EQ(users.substr(152, 25), "BARTHOLOMEW JOHNATHAN HUM");
  EXPECT_EQ(users.substr(152 + 49, 12), "AVERYLONGPAS");
}

TEST_F(Pcb118Test, OlderLongerFilesKeepTheirOtherRecords) {
  // Each old record has its own fill letter, so the checks can tell which ones were overwritten.
  // The closing "tail" of the users file is shorter than a record and must survive as well.
  const std::string oldsys = std::string(128, 'S') + std::string(128, 's');
  const std::string oldusers =
      repeat(std::string(152, 'U'), 2) + std::string(152, '3') + std::string(152, '4') + "tail";
  dropkit::writefile(scratch / "doors" / "PCBOARD.SYS", oldsys);
  dropkit::writefile(scratch / "doors" / "USERS", oldusers);
  dropkit::writefile(scratch / "doors" / "PCBOARD.DAT", std::string(5000, 'D'));
  writepcb118(dp);
  const std::string sys = drop("PCBOARD.SYS");
  EXPECT_RECORD(recordof(sys, 128, 1), pcbkit::record(128, sysrows()));
  EXPECT_EQ(sys.substr(128), std::string(128, 's'));
  const std::string users = drop("USERS");
  EXPECT_RECORD(recordof(users, 152, 2), pcbkit::record(152, calleruserrows()));
  EXPECT_EQ(users.substr(304), std::string(152, '3') + std::string(152, '4') + "tail");
  EXPECT_EQ(droplines("PCBOARD.DAT").size(), 2u);  // the text file is replaced
}

TEST_F(Pcb118Test, PlaceholderComesFromTheSiteSettings) {
  platform::sitesettings s;
  s.sysop_password = "OAKTREE";
  // The writer takes this text from the site settings and not from dp, so they are set before the
  // write. It shows up twice: as the second item of the data line, and padded to 12 characters in
  // the sysop's users record.
  platform::setsettingsfortest(s);
  writepcb118(dp);
  EXPECT_EQ(droplines("PCBOARD.DAT").at(1).substr(0, 29), "Created by Tavernix,OAKTREE,Z");
  EXPECT_EQ(drop("USERS").substr(49, 12), "OAKTREE     ");
}

}  // namespace
