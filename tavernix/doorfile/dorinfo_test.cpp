/*
 * Runs writedorinfo on the fixture's caller, then compares the file and log it leaves in the
 * scratch directory. SetUp builds a fresh record for each test, so a change to dp lasts through
 * the loops of one test but never reaches the next. Fields a test leaves alone keep the fixture's
 * values, which is why 12000 and 30 recur in the expected lines.
 */
#include "platform/host/fault.h"
#include "tavernix/doorfile/dropfile_testkit.h"

namespace {

using dropkit::crlf;
using DorinfoTest = dropkit::DropFileTest;

// COM2 is port index 1 plus one, and 12000 is privilege 4 times 3000 for BBS kind 2.
TEST_F(DorinfoTest, RemoteAnsiCallerByteForByte) {
  writedorinfo(dp);
  EXPECT_EQ(drop("DORINFO3.DEF"),
            "The Tavern BBS\r\n"
            "Jane\r\n"
            "Sysop\r\n"
            "COM2\r\n"
            "2400 BAUD,N,8,1\r\n"
            "0\r\n"
            "JOHN\r\n"
            "DOE\r\n"
            "SPRINGFIELD\r\n"
            "1\r\n"
            "12000\r\n"
            "30\r\n");
  // Opening is logged before the file exists, Written after it is closed.
  const std::string log = dropkit::readfile(scratch / "drops.log");
  // Stamps can be compared too, because the fixture's clock stands still at 23:30:00.
  EXPECT_EQ(log,
            "31 Dec 91 23:30:00 Opening DOORS\\DORINFO3.DEF\r\n"
            "31 Dec 91 23:30:00 Written DOORS\\DORINFO3.DEF File\r\n");
}

// "Opening" goes to the log before the file is opened: a directory that is
// not there still leaves it, and no "Written" after it.
TEST_F(DorinfoTest, OpeningLoggedBeforeTheFileIsCreated) {
  setfield(dp.game.path, "NOWHERE\\");
  EXPECT_THROW(writedorinfo(dp), platform::fault);
  EXPECT_EQ(loglines(), std::vector<std::string>{"Opening NOWHERE\\DORINFO3.DEF"});
}

// Task 0 is written as node 1, while a negative task keeps its sign in the name.
TEST_F(DorinfoTest, NodeNumberInTheName) {
  struct row {
    int16_t task;
    const char* name;
  };
  for (const row& r : {row{0, "DORINFO1.DEF"}, row{1, "DORINFO1.DEF"}, row{12, "DORINFO12.DEF"},
                       row{-2, "DORINFO-2.DEF"}}) {
    SCOPED_TRACE(r.name);
    dp.tavernix.task = r.task;
    writedorinfo(dp);
    EXPECT_EQ(droplines(r.name).size(), 12u);
    EXPECT_EQ(loglines().back(), std::string("Written DOORS\\") + r.name + " File");
    // Tasks 0 and 1 share a name; without the removal the second row could pass on the first row's
    // file.
    dropkit::fs::remove(scratch / "doors" / r.name);
  }
}

// Line 11 by BBS kind: every kind keeps the twelve lines, and products that
// once overflowed 16 bits are written in full.
TEST_F(DorinfoTest, SecurityLineByBbsKind) {
  struct row {
    int16_t bbstype, privlevel;
    const char* line11;
  };
  // Kinds 1 and 4 multiply by 125 (64 gives 8000) and kind 2 by 3000 (11 gives 33000, above the
  // int16_t limit of 32767).
  for (const row& r :
       {row{1, 4, "500"}, row{2, 4, "12000"}, row{3, 4, "4"}, row{4, 64, "8000"}, row{0, 7, "7"},
        row{9, 7, "7"}, row{2, 11, "33000"}, row{2, -2, "-6000"}, row{1, 208, "26000"}}) {
    SCOPED_TRACE(std::to_string(r.bbstype) + "/" + std::to_string(r.privlevel));
    dp.tavernix.bbstype = r.bbstype;
    dp.privlevel = r.privlevel;
    writedorinfo(dp);
    const auto lines = droplines("DORINFO3.DEF");
    // Stops the test here on a short file, since the indexing below would run past the end.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[10], r.line11);
    EXPECT_EQ(lines[11], "30");
  }
}

// Blank fields trim to nothing, yet their line or comma stays, so later values keep their
// positions.
TEST_F(DorinfoTest, LocalPlainCallerWithOneWordSysop) {
  makelocal(dp);
  dp.ansi = 0;
  setfield(dp.sysopfirst, "Gandalf");
  setfield(dp.sysoplast, " ");
  setfield(dp.parity, " ");
  dp.timeleft = 1000;
  writedorinfo(dp);
  EXPECT_EQ(drop("DORINFO3.DEF"), crlf({"The Tavern BBS", "Gandalf", "", "COM0", "0 BAUD,,8,1", "0",
                                        "JOHN", "DOE", "SPRINGFIELD", "0", "12000", "1000"}));
}

TEST_F(DorinfoTest, PortIndexGivesComNumber) {
  dp.tavernix.comport = 0;
  writedorinfo(dp);
  EXPECT_EQ(droplines("DORINFO3.DEF")[3], "COM1");
  dp.tavernix.comport = 7;
  dp.doorbaud = 38400;
  setfield(dp.parity, "E");
  dp.databits = 7;
  dp.stopbits = 2;
  writedorinfo(dp);
  EXPECT_EQ(droplines("DORINFO3.DEF")[3], "COM8");
  EXPECT_EQ(droplines("DORINFO3.DEF")[4], "38400 BAUD,E,7,2");
}

}  // namespace
