// PCBoard 14.0 files, compared byte for byte with records and lines built
// from the layout tables.
#include "tavernix/doorfile/pcboard_testkit.h"

namespace {

using pcbkit::recordof;
using pcbkit::row;
using pcbkit::words;

// Kept as a literal so that a changed kPcbSystemText is noticed in both PCBOARD.DAT and USERS.
const std::string kSystemText = "Tavernix project - door menus";

// At 10:30:59: 630 whole minutes since midnight.
std::vector<row> sysrows() {
  // Positions without a row, such as 9 and 81 to 84, must hold the blanks the record starts with.
  // The number at 122 is different: its zero is four zero bytes, not blanks. Minutes appear twice,
  // at 62 as allowed and at 110 as left, and both come from timeleft.
  return {{1, "-1"},
          {3, " 0"},
          {5, " 0"},
          {7, " 0"},
          {10, " 0"},
          {12, "Y"},
          {13, "U"},
          {14, " 2400"},
          {19, " 2400"},
          {24, words({2})},
          {26, "JOHN"},
          {41, "SECRET"},
          {53, words({630})},
          {55, words({0})},
          {57, "10:30"},
          {62, words({30})},
          {64, words({500})},
          {66, "5"},
          {67, "13426"},
          {72, "13426"},
          {77, words({0})},
          {79, words({0})},
          {85, "JOHN DOE"},
          {110, words({30})},
          {112, "\x03"},
          {113, "00:00"},
          {118, " 0"},
          {120, "-1"},
          {122, std::string(4, '\0')},
          {126, "2"}};
}

std::vector<std::string> datlines(const std::string& com, const std::string& rate,
                                  const std::string& locked) {
  std::vector<std::string> l = {"*** PCBoard Version 14.0 data file ***", "Jane Sysop", "Marigold",
                                "-1", "-1"};
  for (int i = 6; i <= 23; ++i) l.push_back("1000");
  for (const char* f :
       {"HelpFile.TXT", "Security.TXT", "NodeChat.TXT", "PCBTEXT.TXT", "USERIDX",  "USERS",
        "CALLERS",      "CNAMES",       "PWRD",         "FSEC",        "UPSEC",    "TRASHCAN",
        "WELCOME",      "NEWUSER",      "CLOSED",       "WARNING",     "EXPIRED",  "USERNET",
        "CNFMENU",      "NEWASK",       "NEWANSW",      "PCBPROT",     "FILETXLG", "SCRIPT",
        "ANSWEROF",     "PCBMLF",       "GTOPIC"})
    l.push_back(std::string("DOORS\\") + f);  // lines 24 to 50
  l.insert(l.end(), {"30", com, rate, locked, "ATZ", "ATH1M0"});
  for (int i = 57; i <= 65; ++i) l.push_back("0");
  l.insert(l.end(), {"00:00", "23:59"});
  for (int i = 68; i <= 88; ++i) l.push_back("0");
  l.push_back("5");
  for (int i = 90; i <= 93; ++i) l.push_back("0");
  l.insert(l.end(), {"The Tavern BBS", "Created by Tavernix V1.00", "By the Tavernix project"});
  l.insert(l.end(),
           {"Shift-F1 Key", "Shift-F2 Key", "Shift-F3 Key", "Shift-F4 Key", "Shift-F5 Key",
            "Shift-F6 Key", "Shift-F7 Key", "Shift-F8 Key", "Shift-F9 Key", "Shift-F10 Key"});
  // Fourteen lines, 107 to 120; the first is the system text.
  l.insert(l.end(), {kSystemText, "10", "60", "7", "00", "NO", "00:00", "5", "-1", "-1", "10", "-1",
                     "1", "1"});
  for (int i = 121; i <= 150; ++i) l.push_back("10");
  return l;
}

std::vector<row> userrows(bool sysop) {
  // Ten singles of four bytes each. The explicit length of 40 is needed because the text contains
  // zero bytes. The writer repeats its ten values over forty conferences, so four copies make 160
  // bytes and fill positions 226 to 385.
  const std::string singles = std::string(
      "\x00\x00\x58\x85"
      "\x00\x00\x68\x85"
      "\x00\x00\x60\x84"
      "\x00\x00\x78\x86"
      "\x00\x00\x08\x85"
      "\x00\x00\x74\x86"
      "\x00\x00\x2C\x86"
      "\x00\x00\x70\x84"
      "\x00\x00\x38\x85"
      "\x00\x00\x00\x85",
      40);  // 27, 29, 14, 62, 17, 61, 43, 15, 23, 16
  // The rows common to both records; of these, only the flag at 99 depends on whose record it is.
  // Dates are in the packed form 911231 throughout, where the older layouts have 12-31-91 at 88.
  return {{62, "555-123-4567 "},
          {75, "555-123-4567 "},
          {88, "911231"},
          {94, "01:30"},
          {99, sysop ? "Y" : "N"},
          {100, "N"},
          {102, "911231"},
          {108, "\x80"},
          {109, words({124})},
          {111, "\x18"},
          {112, words({27})},
          {114, words({113})},
          {116, std::string(8, '\0')},
          {124, "USERS Created by TAVERNIX    "},
          {154, kSystemText},
          {184, words({12})},
          {186, "911231"},
          {192, "\x80"},
          {193, "\x03"},
          {194, "ABCDEABCDEABCDE"},
          {209, std::string("\0\0\0\0\x88\x36\x24\x95", 8)},  // 1345233
          {217, std::string("\0\0\0\0\0\0\x16\x87", 8)},      // 75
          {225, "N"},
          {226, singles + singles + singles + singles}};
}

std::vector<row> sysopuserrows() {
  std::vector<row> rows = userrows(true);
  rows.insert(rows.end(), {{1, "Jane Sysop"}, {26, "LOCAL"}, {50, "MULBERRY"}});
  return rows;
}

std::vector<row> calleruserrows() {
  std::vector<row> rows = userrows(false);
  rows.insert(rows.end(), {{1, "JOHN DOE"}, {26, "SPRINGFIELD"}, {50, "SECRET"}});
  return rows;
}

// Has its own clock time instead of the 10:00 used for the older versions. The 59 seconds matter:
// they show that the logon minutes are cut to 630 and not rounded up to 631.
class Pcb140Test : public pcbkit::PcbTest {
 protected:
  void SetUp() override {
    // The base class sets up first, and the clock is set afterwards so that this time is the one
    // that counts.
    PcbTest::SetUp();
    clockat(10, 30, 59);
  }
};

TEST_F(Pcb140Test, RemoteAnsiCaller) {
  writepcb140(dp);

  const std::string sys = drop("PCBOARD.SYS");
  EXPECT_EQ(sys.size(), 128u);
  EXPECT_RECORD(sys, pcbkit::record(128, sysrows()));

  const std::vector<std::string> want = datlines("COM2", "2400", "0");
  // Checks the expected list itself, so a miscount there is reported as such before the file is
  // compared.
  ASSERT_EQ(want.size(), 150u);
  EXPECT_EQ(drop("PCBOARD.DAT"), dropkit::crlf(want));

  const std::string users = drop("USERS");
  // Two records of 400 bytes.
  EXPECT_EQ(users.size(), 800u);
  EXPECT_RECORD(recordof(users, 400, 1), pcbkit::record(400, sysopuserrows()));
  EXPECT_RECORD(recordof(users, 400, 2), pcbkit::record(400, calleruserrows()));

  // The comparison is case-sensitive: the first entry ends in "File", the other two in "file".
  EXPECT_EQ(loglines(), (std::vector<std::string>{
                            "Written DOORS\\PCBOARD.SYS Version 14.0 File",
                            "Written DOORS\\PCBOARD.DAT Version 14.0 file",
                            "Written DOORS\\USERS Version 14.0 file",
                        }));
}

TEST_F(Pcb140Test, LocalSession) {
  makelocal(dp);
  dp.ansi = 0;
  writepcb140(dp);
  std::vector<row> rows = sysrows();
  // A rate of 0 becomes three blanks and "0", only four characters, so nothing is cut and the
  // fifth position keeps its blank. Port index 255 lies outside 0 to 9, which puts "0" at 126.
  rows.insert(rows.end(), {{12, "N"}, {14, "   0 "}, {19, "Local"}, {126, "0"}});
  EXPECT_RECORD(drop("PCBOARD.SYS"), pcbkit::record(128, rows));
  const auto lines = droplines("PCBOARD.DAT");
  ASSERT_EQ(lines.size(), 150u);
  EXPECT_EQ(lines[51], "COM0");
  EXPECT_EQ(lines[52], "0");
}

TEST_F(Pcb140Test, RatesAndPorts) {
  const struct {
    int16_t port;
    int32_t rate, locked;
    const char *at14, *at19, *at126, *com, *line53, *line54;
  } cases[] = {
      {0, 300, 0, "  300", "  300", "1", "COM1", "300", "0"},
      {1, 19200, 19200, "19200", "19200", "2", "COM2", "19200", "-1"},
      {8, 38400, 38400, "38400", "38400", "9", "COM9", "38400", "-1"},
      {9, 57600, 0, "57600", "57600", "0", "COM10", "57600", "0"},  // COM10: last digit
      // Port index 10 and up; position 14 keeps the last five characters.
      {10, 115200, 0, "15200", "11520", "0", "COM11", "115200", "0"},
      {2, 96, 0, "   96", "   96", "3", "COM3", "96", "0"},
  };
  for (const auto& c : cases) {
    dp.tavernix.comport = c.port;
    dp.doorbaud = c.rate;
    dp.tavernix.locked = c.locked;
    writepcb140(dp);
    const std::string sys = drop("PCBOARD.SYS");
    EXPECT_EQ(sys.substr(13, 5), c.at14) << c.rate;
    EXPECT_EQ(sys.substr(18, 5), c.at19) << c.rate;
    // Port index 9 is COM10, whose last digit is 0. Index 10 also gives "0", but because it is out
    // of range: the last digit of COM11 would be 1.
    EXPECT_EQ(sys.substr(125, 1), c.at126) << c.port;
    const auto lines = droplines("PCBOARD.DAT");
    ASSERT_EQ(lines.size(), 150u);
    EXPECT_EQ(lines[51], c.com);
    EXPECT_EQ(lines[52], c.line53);
    EXPECT_EQ(lines[53], c.line54);
  }
}

TEST_F(Pcb140Test, TaskByte) {
  // Node numbers that do not fit one byte are held at its ends.
  const struct {
    int16_t task;
    uint8_t byte;
  } cases[] = {{0, 0}, {1, 1}, {255, 255}, {256, 255}, {999, 255}, {-1, 0}};
  for (const auto& c : cases) {
    dp.tavernix.task = c.task;
    writepcb140(dp);
    // char may be signed, in which case 255 would read as -1; the cast makes the comparison one of
    // plain byte values.
    EXPECT_EQ(static_cast<uint8_t>(drop("PCBOARD.SYS")[111]), c.byte) << c.task;
  }
}

TEST_F(Pcb140Test, ClockFields) {
  const struct {
    int hour, minute, second;
    int minutes;
    const char *hhmm, *lastcall;
  } cases[] = {{0, 0, 59, 0, "00:00", "00:00"},
               {2, 59, 0, 179, "02:59", "02:59"},
               {23, 59, 59, 1439, "23:59", "01:59"}};
  for (const auto& c : cases) {
    // The fraction of 0.9 brings the last case to 23:59:59.9, which must still count as 23 * 60 +
    // 59 = 1439 minutes and not as 1440.
    clockat(c.hour, c.minute, c.second, 0.9);
    writepcb140(dp);
    const std::string sys = drop("PCBOARD.SYS");
    // No five minutes are taken off here, unlike the logon seconds of the older versions.
    EXPECT_EQ(sys.substr(52, 2), words({c.minutes})) << c.hhmm;
    EXPECT_EQ(sys.substr(56, 5), c.hhmm);
    // Position 94 of the caller's record, which starts at offset 400. Only the hour is replaced:
    // 23:59 becomes 01:59.
    EXPECT_EQ(drop("USERS").substr(400 + 93, 5), c.lastcall) << c.hhmm;
  }
}

// PCBOARD.SYS takes the name as stored, so its two leading blanks use up part of the 25
// characters. USERS trims name and city first and then cuts, which leaves room for two more
// letters of the name.
TEST_F(Pcb140Test, TrimmedAndCutTexts) {
  setfield(dp.username, "  BARTHOLOMEW JOHNATHAN HUMPERDINCK");
  setfield(dp.location, " SPRINGFIELD-ON-THE-RIVER-BANK");
  setfield(dp.userpassword, "AVERYLONGPASSWORD");
  setfield(dp.game.path, "  DOORS\\  ");
  writepcb140(dp);
  const std::string sys = drop("PCBOARD.SYS");
  EXPECT_EQ(sys.substr(84, 25), "  BARTHOLOMEW JOHNATHAN H");  // as stored
  EXPECT_EQ(sys.substr(40, 12), "AVERYLONGPAS");
  const std::string users = drop("USERS");
  EXPECT_EQ(users.substr(400, 25), "BARTHOLOMEW JOHNATHAN HUM");  // trimmed
  EXPECT_EQ(users.substr(425, 24), "SPRINGFIELD-ON-THE-RIVER");
  EXPECT_EQ(users.substr(449, 12), "AVERYLONGPAS");
  EXPECT_EQ(droplines("PCBOARD.DAT").at(28), "DOORS\\USERS");
  EXPECT_EQ(loglines().at(0), "Written DOORS\\PCBOARD.SYS Version 14.0 File");
}

TEST_F(Pcb140Test, PlaceholdersComeFromTheSiteSettings) {
  platform::sitesettings s;
  s.sysop_password = "OAKTREE";
  s.dat_password = "Birch";
  platform::setsettingsfortest(s);
  writepcb140(dp);
  EXPECT_EQ(droplines("PCBOARD.DAT").at(2), "Birch");
  EXPECT_EQ(drop("USERS").substr(49, 12), "OAKTREE     ");
}

TEST_F(Pcb140Test, UsersRecordsBeyondTwoAreKept) {
  // Three records of 400 bytes and a rest of three bytes. The first two are replaced; the third
  // and the rest must come through unchanged.
  dropkit::writefile(scratch / "doors" / "USERS", std::string(1200, 'x') + "end");
  writepcb140(dp);
  const std::string users = drop("USERS");
  EXPECT_RECORD(recordof(users, 400, 2), pcbkit::record(400, calleruserrows()));
  EXPECT_EQ(users.substr(800), std::string(400, 'x') + "end");
}

}  // namespace
