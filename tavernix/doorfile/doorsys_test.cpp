/*
 * Checks both forms of DOOR.SYS: 31 lines from writegapdoorsys and 52 from writedoorsys. The two
 * share their first 31 lines except for the port text, port value and display flag, so several
 * tests write both forms from one dp and compare where they agree and differ. Both go to the same
 * file name, which is why lines is read again after the second write.
 */
#include "tavernix/doorfile/dropfile_testkit.h"

namespace {

using dropkit::crlf;
using DoorSysTest = dropkit::DropFileTest;

TEST_F(DoorSysTest, ShortFormByteForByte) {
  writegapdoorsys(dp);
  EXPECT_EQ(drop("DOOR.SYS"),
            "COM2\r\n2400\r\n8\r\n3\r\nN\r\nY\r\nN\r\nY\r\nY\r\n"
            "JOHN DOE\r\nSPRINGFIELD\r\n123-456-7890\r\n123-456-7890\r\nSECRET\r\n"
            "10\r\n56\r\n12/29/90\r\n1800\r\n30\r\nGR\r\n23\r\nN\r\n1,2,3,4,5\r\n1\r\n"
            "12/31/99\r\n12\r\nN\r\n0\r\n0\r\n0\r\n500000\r\n");
  EXPECT_EQ(loglines(), std::vector<std::string>{"Written DOORS\\DOOR.SYS"});
}

TEST_F(DoorSysTest, FullFormByteForByte) {
  writedoorsys(dp);
  EXPECT_EQ(drop("DOOR.SYS"),
            "COM2:\r\n2400\r\n8\r\n3\r\n2400\r\nY\r\nN\r\nY\r\nY\r\n"
            "JOHN DOE\r\nSPRINGFIELD\r\n123-456-7890\r\n123-456-7890\r\nSECRET\r\n"
            "10\r\n56\r\n12/29/90\r\n1800\r\n30\r\nGR\r\n23\r\nN\r\n1,2,3,4,5\r\n1\r\n"
            "12/31/99\r\n12\r\nN\r\n0\r\n0\r\n0\r\n500000\r\n"
            "12/25/59\r\nDOORS\\\r\nDOORS\\\r\nJane Sysop\r\nJane Sysop\r\n00:05\r\n"
            "N\r\nN\r\nN\r\n14\r\n10\r\n01/01/91\r\n23:30\r\n07:30\r\n6\r\n2\r\n433\r\n"
            "14326\r\nA regular caller\r\n4\r\n10283\r\n");
  EXPECT_EQ(loglines(), std::vector<std::string>{"Written DOORS\\DOOR.SYS"});
}

// Lines 1, 4 and 5 by session, node and locked rate, in both forms.
TEST_F(DoorSysTest, PortNodeAndRate) {
  struct row {
    bool local;
    int16_t comport, task;
    int32_t locked;
    const char *line1, *line4, *gapline5, *fullline5;
  };
  // A positive task is the node in any session. Task 0 becomes 1 for a remote caller but stays 0
  // for a local one, and -4 becomes 0. Ports count from 0, so comport 1 is COM2. The locked 19200
  // shows as "Y" in the short form and as the rate itself in the full form.
  for (const row& r : {
           row{true, 255, 0, 0, "COM0", "0", "N", "0"},
           row{false, 0, 0, 0, "COM1", "1", "N", "2400"},
           row{false, 0, 3, 0, "COM1", "3", "N", "2400"},
           row{true, 255, 3, 0, "COM0", "3", "N", "0"},
           row{false, 1, -4, 19200, "COM2", "0", "Y", "19200"},
       }) {
    SCOPED_TRACE(std::string(r.line1) + " task " + std::to_string(r.task));
    // Starts each row from a fresh caller, since makelocal in an earlier row changes more than the
    // fields set below.
    dp = caller();
    if (r.local) makelocal(dp);
    dp.tavernix.comport = r.comport;
    dp.tavernix.task = r.task;
    dp.tavernix.locked = r.locked;
    writegapdoorsys(dp);
    auto lines = droplines("DOOR.SYS");
    ASSERT_EQ(lines.size(), 31u);
    EXPECT_EQ(lines[0], r.line1);
    EXPECT_EQ(lines[3], r.line4);
    EXPECT_EQ(lines[4], r.gapline5);
    writedoorsys(dp);
    lines = droplines("DOOR.SYS");
    ASSERT_EQ(lines.size(), 52u);
    EXPECT_EQ(lines[0], std::string(r.line1) + ":");
    EXPECT_EQ(lines[1], r.local ? "0" : "2400");
    EXPECT_EQ(lines[3], r.line4);
    EXPECT_EQ(lines[4], r.fullline5);
  }
}

TEST_F(DoorSysTest, FullFormDisplayAndClock) {
  dp.tavernix.snoop = 0;
  dropkit::setclock(1992, 2, 29, 7, 5, 59);
  writedoorsys(dp);
  auto lines = droplines("DOOR.SYS");
  EXPECT_EQ(lines[5], "N");
  // Seconds are cut off, not rounded: 07:05:59 gives 07:05.
  EXPECT_EQ(lines[43], "07:05");
  // The short form always says Y.
  writegapdoorsys(dp);
  EXPECT_EQ(droplines("DOOR.SYS")[5], "Y");
}

// Minutes that once overflowed the 16-bit seconds product, and a plain caller.
TEST_F(DoorSysTest, LargeMinutesAndPlainCaller) {
  struct row {
    int16_t minutes;
    const char* seconds;
  };
  // 547 is the first minute count whose product passes 32767: 546 * 60 is 32760, and 547 * 60 is
  // 32820. The row with 32767 covers the largest value the field can hold.
  for (const row& r : {row{547, "32820"}, row{1440, "86400"}, row{32767, "1966020"}, row{0, "0"}}) {
    dp.timeleft = r.minutes;
    dp.ansi = 0;
    writegapdoorsys(dp);
    const auto lines = droplines("DOOR.SYS");
    EXPECT_EQ(lines[17], r.seconds);
    EXPECT_EQ(lines[18], std::to_string(r.minutes));
    EXPECT_EQ(lines[19], "NG");
  }
}

// A long name is written in full; the 52-line form opens the directory as
// given less its trailing blanks, and names it trimmed inside the file.
TEST_F(DoorSysTest, FullNamesAndUntrimmedDirectory) {
  const std::string name36 = "BARTHOLOMEW MONTGOMERY-FITZWILLIAMSX";
  ASSERT_EQ(name36.size(), 36u);
  setfield(dp.username, name36);
  // The directory is created with its leading blank, because the writer opens the path with that
  // blank kept.
  dropkit::fs::create_directories(scratch / " doors");
  setfield(dp.game.path, " DOORS\\");
  writedoorsys(dp);
  const auto lines = dropkit::splitlines(dropkit::readfile(scratch / " doors" / "DOOR.SYS"));
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[9], name36);
  EXPECT_EQ(lines[32], "DOORS\\");
  EXPECT_EQ(lines[33], "DOORS\\");
  // Two blanks follow "Written": the message's own and the one that begins the path.
  EXPECT_EQ(loglines(), std::vector<std::string>{"Written  DOORS\\DOOR.SYS"});
}

}  // namespace
