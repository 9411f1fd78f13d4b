#include <cstring>

#include "tavernix/doorfile/dropfile_testkit.h"

namespace {

using dropkit::crlf;
using CallinfoTest = dropkit::DropFileTest;

const char kWildcat113[] =
    "JOHN DOE\r\n"
    "0\r\n"
    "SPRINGFIELD                         \r\n"
    "20\r\n30\r\nCOLOR\r\nSECRET\r\n12\r\n100\r\n"
    "23:30\r\n23:30\r\n"
    "ABCD\r\n0\r\n10\r\n300\r\n500\r\n123-456-7890\r\n12/29/90 14:22\r\nNOVICE\r\nN\r\n"
    "12/29/90\r\n30\r\n24\r\n13\r\n3\r\n2000\r\n8\r\nREMOTE\r\nCOM2\r\n12/25/59\r\n";

TEST_F(CallinfoTest, Wildcat113ByteForByte) {
  writewildcat113(dp);
  EXPECT_EQ(drop("CALLINFO.BBS"), kWildcat113);
  EXPECT_EQ(loglines(), std::vector<std::string>{"Written DOORS\\CALLINFO.BBS"});
}

// Genesis differs from 1.13 only in the rate code of a local session, so a remote caller must
// yield the same bytes.
TEST_F(CallinfoTest, GenesisRemoteMatchesWildcat113) {
  writegenesis(dp);
  EXPECT_EQ(drop("CALLINFO.BBS"), kWildcat113);
  EXPECT_EQ(loglines(), std::vector<std::string>{"Written DOORS\\CALLINFO.BBS"});
}

// The clock stands at 23:30 on 12/31/91, so the time limit one hour on rolls over day, month and
// year to 01/01/92 00:30.
TEST_F(CallinfoTest, Wildcat20ByteForByte) {
  writewildcat20(dp);
  EXPECT_EQ(drop("CALLINFO.BBS"),
            "JOHN DOE\r\n0\r\nSPRINGFIELD\r\n200\r\n30\r\nCOLOR\r\nSECRET\r\n12\r\n10\r\n"
            "23:30\r\n23:30 12/31/91\r\n"
            "ABCDEFGHIJ\r\n0\r\n100\r\n300\r\n500\r\n123-456-7890\r\n12/29/90 14:22\r\n"
            "NOVICE\r\nAll\r\n12/29/90\r\n30\r\n24\r\n13\r\n3\r\n200\r\n8\r\nREMOTE\r\nCOM2\r\n"
            "12/25/59\r\n2400\r\nNormal Connection\r\n01/01/92 00:30\r\n3\r\n3\r\n");
  EXPECT_EQ(loglines(), std::vector<std::string>{"Written DOORS\\CALLINFO.BBS"});
}

// Line 2 is there exactly once whatever the rate and session.
TEST_F(CallinfoTest, RateCodes) {
  // One expected code serves both 1.13 and 2.0; Genesis needs its own because it has no "5" for a
  // local session.
  struct row {
    bool local;
    int32_t rate;
    const char *wildcat, *genesis;
  };
  // Unlisted rates fall to the next listed one below: 4800 takes the "0" of 2400, and 14400 the
  // "3" of 9600. Rate 0 ends at "1", unless a local session gives "5" first.
  for (const row& r : {
           row{false, 300, "1", "1"},
           row{false, 1200, "2", "2"},
           row{false, 2400, "0", "0"},
           row{false, 9600, "3", "3"},
           row{false, 19200, "4", "4"},
           row{false, 4800, "0", "0"},
           row{false, 14400, "3", "3"},
           row{false, 38400, "4", "4"},
           row{false, 115200, "4", "4"},
           row{false, 0, "1", "1"},
           row{true, 0, "5", "1"},
           row{true, 2400, "5", "0"},
           row{true, 19200, "5", "4"},
       }) {
    SCOPED_TRACE(std::to_string(r.rate) + (r.local ? " local" : " remote"));
    if (r.local) makelocal(dp);
    // Set after makelocal, which leaves a rate of 0 behind; the other way round, the local rows
    // for 2400 and 19200 would test 0.
    dp.doorbaud = r.rate;
    writewildcat113(dp);
    auto lines = droplines("CALLINFO.BBS");
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[1], r.wildcat);
    EXPECT_EQ(lines[2].size(), 36u);
    writegenesis(dp);
    lines = droplines("CALLINFO.BBS");
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[1], r.genesis);
    writewildcat20(dp);
    lines = droplines("CALLINFO.BBS");
    ASSERT_EQ(lines.size(), 35u);
    EXPECT_EQ(lines[1], r.wildcat);
    // Undoes makelocal and the rate, so the next row starts from a remote caller again.
    dp = caller();
  }
}

TEST_F(CallinfoTest, LocalSession) {
  makelocal(dp);
  dp.ansi = 0;
  writewildcat113(dp);
  auto lines = droplines("CALLINFO.BBS");
  EXPECT_EQ(lines[1], "5");
  EXPECT_EQ(lines[5], "MONO");
  EXPECT_EQ(lines[27], "LOCAL");
  EXPECT_EQ(lines[28], "COM0");
  writewildcat20(dp);
  lines = droplines("CALLINFO.BBS");
  EXPECT_EQ(lines[27], "LOCAL");
  EXPECT_EQ(lines[28], "COM0");
  EXPECT_EQ(lines[30], "0");
}

TEST_F(CallinfoTest, Wildcat20PortRateAndNode) {
  struct row {
    int32_t locked;
    int16_t task;
    const char *line31, *line34;
  };
  // A locked rate other than 0 wins over the caller's 2400. Only task 0 is replaced, by node 1;
  // the negative task -1 is written as it is.
  for (const row& r :
       {row{19200, 0, "19200", "1"}, row{0, 4, "2400", "4"}, row{38400, -1, "38400", "-1"}}) {
    dp.tavernix.locked = r.locked;
    dp.tavernix.task = r.task;
    writewildcat20(dp);
    const auto lines = droplines("CALLINFO.BBS");
    EXPECT_EQ(lines[30], r.line31);
    EXPECT_EQ(lines[33], r.line34);
  }
}

// Lines 10, 11 and 33 under a fixed clock, across day, month and year ends.
TEST_F(CallinfoTest, Wildcat20ClockLines) {
  struct row {
    int y, mo, d, h, mi;
    const char *line10, *line11, *line33;
  };
  // February 28 leads to the 29th in 1992 and 2000 but to March 1 in 1991 and 2100. The last two
  // century rows print the same year "00", so they pass only if the leap rule sees all four digits
  // of the year.
  for (const row& r : {
           row{1991, 12, 31, 23, 30, "23:30", "23:30 12/31/91", "01/01/92 00:30"},
           row{1991, 6, 15, 10, 5, "10:05", "10:05 06/15/91", "06/15/91 11:05"},
           row{1992, 2, 28, 23, 15, "23:15", "23:15 02/28/92", "02/29/92 00:15"},
           row{1991, 2, 28, 23, 59, "23:59", "23:59 02/28/91", "03/01/91 00:59"},
           row{2000, 2, 28, 23, 0, "23:00", "23:00 02/28/00", "02/29/00 00:00"},
           row{2100, 2, 28, 23, 0, "23:00", "23:00 02/28/00", "03/01/00 00:00"},
           row{1999, 4, 30, 23, 45, "23:45", "23:45 04/30/99", "05/01/99 00:45"},
           row{2024, 1, 9, 0, 0, "00:00", "00:00 01/09/24", "01/09/24 01:00"},
       }) {
    SCOPED_TRACE(r.line11);
    dropkit::setclock(r.y, r.mo, r.d, r.h, r.mi, 0);
    writewildcat20(dp);
    const auto lines = droplines("CALLINFO.BBS");
    EXPECT_EQ(lines[9], r.line10);
    EXPECT_EQ(lines[10], r.line11);
    EXPECT_EQ(lines[32], r.line33);
    writewildcat113(dp);
    EXPECT_EQ(droplines("CALLINFO.BBS")[10], r.line10);
  }
}

// City padding as stored for 1.13 and Genesis; names written in full.
TEST_F(CallinfoTest, CityAndLongName) {
  // This text has 38 characters and the field holds 36, so the final "OB" is lost. The leading
  // blanks count towards the width: Genesis keeps them, while 2.0 trims them off.
  setfield(dp.location, "  LLANFAIRPWLLGWYNGYLLGOGERYCHWYRNDROB");
  setfield(dp.username, "BARTHOLOMEW MONTGOMERY-FITZWILLIAMSX");
  writegenesis(dp);
  auto lines = droplines("CALLINFO.BBS");
  EXPECT_EQ(lines[0], "BARTHOLOMEW MONTGOMERY-FITZWILLIAMSX");
  EXPECT_EQ(lines[2], "  LLANFAIRPWLLGWYNGYLLGOGERYCHWYRNDR");
  writewildcat20(dp);
  EXPECT_EQ(droplines("CALLINFO.BBS")[2], "LLANFAIRPWLLGWYNGYLLGOGERYCHWYRNDR");
}

// Fields never assigned hold NUL bytes: trimmed away like blanks, but kept by
// the 1.13 city, which is written as stored.
TEST_F(CallinfoTest, NulPaddedFields) {
  dp.location.fill('\0');
  // Copies six bytes without a terminator, leaving 30 NUL bytes in the field of 36; the 1.13 city
  // below must show exactly those 30.
  std::memcpy(dp.location.data(), "AVALON", 6);
  dp.username.fill('\0');
  std::memcpy(dp.username.data(), " JOHN DOE", 9);
  writewildcat113(dp);
  auto lines = droplines("CALLINFO.BBS");
  EXPECT_EQ(lines[0], "JOHN DOE");
  EXPECT_EQ(lines[2], "AVALON" + std::string(30, '\0'));
  writewildcat20(dp);
  lines = droplines("CALLINFO.BBS");
  EXPECT_EQ(lines[0], "JOHN DOE");
  EXPECT_EQ(lines[2], "AVALON");
}

}  // namespace
