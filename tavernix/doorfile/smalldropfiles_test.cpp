// SFDOORS.DAT, CHAIN.TXT, USERINFO.TXT, GTUSER.BBS and USERFILE.
#include "tavernix/doorfile/dropfile_testkit.h"

namespace {

using dropkit::crlf;
using SmallDropTest = dropkit::DropFileTest;

// Compares the whole file, so the fixed filler lines and the final CR LF are held as firmly as the
// caller's own fields.
TEST_F(SmallDropTest, SfdoorsByteForByte) {
  writesfdoors(dp);
  EXPECT_EQ(drop("SFDOORS.DAT"),
            "2\r\nJOHN DOE\r\nSECRET\r\nJOHN\r\n2400\r\n2\r\n30\r\n84600\r\nDOORS\\\r\nTRUE\r\n"
            "40\r\n3\r\n35\r\n6\r\n84600\r\n0\r\nFALSE\r\nFALSE\r\nFALSE\r\n2400\r\n"
            "FALSE\r\n1\r\n1\r\n3\r\n10\r\n0\r\n500000\r\n0\r\n120\r\n1240\r\n"
            "123-456-7890\r\nSPRINGFIELD\r\n");
  EXPECT_EQ(loglines(), std::vector<std::string>{"Written DOORS\\SFDOORS.DAT"});
}

// A local session zeroes the rate and COM lines (indexes 4 and 5) but leaves the port lines (18
// and 19) to the locked rate. Task 0 must come out as "0", not as an empty line.
TEST_F(SmallDropTest, SfdoorsEdges) {
  makelocal(dp);
  dp.tavernix.task = 0;
  dp.tavernix.locked = 19200;
  dp.userbaud = 2400;
  dp.ansi = 1;  // only -1 counts as ANSI here
  dropkit::setclock(1991, 7, 4, 10, 0, 0);
  writesfdoors(dp);
  auto lines = droplines("SFDOORS.DAT");
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[4], "0");
  EXPECT_EQ(lines[5], "0");
  EXPECT_EQ(lines[7], "36000");
  EXPECT_EQ(lines[9], "FALSE");
  EXPECT_EQ(lines[14], "36000");
  EXPECT_EQ(lines[18], "TRUE");
  EXPECT_EQ(lines[19], "19200");
  EXPECT_EQ(lines[23], "0");
}

TEST_F(SmallDropTest, ChainTxtByteForByte) {
  writechaintxt(dp);
  EXPECT_EQ(drop("CHAIN.TXT"),
            "12\r\nJOHN\r\nJOHN DOE\r\nJOHN\r\n27\r\nF\r\n358.00\r\n12/29/90\r\n80\r\n24\r\n"
            "90\r\n0\r\n0\r\n1\r\n1\r\n1800\r\nDOORS\\\r\nDOORS\\\r\n901229.LOG\r\n2400\r\n"
            "2\r\nThe Tavern BBS\r\nJane Sysop\r\n85200\r\n600\r\n0\r\n0\r\n220\r\n7\r\n8N1\r\n");
  EXPECT_EQ(loglines(), std::vector<std::string>{"Written DOORS\\CHAIN.TXT"});
}

TEST_F(SmallDropTest, ChainTxtEdges) {
  makelocal(dp);
  // 600 minutes make 36000 seconds, which happens to equal the 10:00:00 clock below; lines[15] is
  // the time left, not the clock.
  dp.timeleft = 600;
  setfield(dp.firstname, " JOHN");
  dropkit::setclock(1991, 7, 4, 10, 0, 0);
  writechaintxt(dp);
  const auto lines = droplines("CHAIN.TXT");
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines[1], " JOHN");  // only trailing blanks go
  EXPECT_EQ(lines[3], " JOHN");
  // Going local flips two flags: this one from 0 to 1 and lines[14] from 1 to 0. The rate then
  // reads KB and the port 0.
  EXPECT_EQ(lines[11], "1");
  EXPECT_EQ(lines[14], "0");
  EXPECT_EQ(lines[15], "36000");
  EXPECT_EQ(lines[19], "KB");
  EXPECT_EQ(lines[20], "0");
  // The clock's 36000 plus 600, the same gap as in the byte-for-byte test, so it does not follow
  // the time left.
  EXPECT_EQ(lines[23], "36600");
}

// The second write replaces the file but adds to the log, hence one file body and two equal log
// lines.
TEST_F(SmallDropTest, UserinfoRemoteAndLocal) {
  writeuserinfo(dp);
  EXPECT_EQ(drop("USERINFO.TXT"), "JOHN DOE\r\n2400\r\n8\r\n1800\r\n2\r\n");
  makelocal(dp);
  dp.timeleft = 1000;
  writeuserinfo(dp);
  EXPECT_EQ(drop("USERINFO.TXT"), "JOHN DOE\r\nLOCAL\r\n8\r\n60000\r\nLOCAL\r\n");
  EXPECT_EQ(loglines(), (std::vector<std::string>{"written DOORS\\USERINFO.TXT",
                                                  "written DOORS\\USERINFO.TXT"}));
}

// The local session changes just the leading number, from 2 to 256; the 0x1A byte stays between
// the name and CR LF.
TEST_F(SmallDropTest, GtuserRemoteAndLocal) {
  writegtuser(dp);
  EXPECT_EQ(drop("GTUSER.BBS"), "2 JOHN DOE\x1A\r\n");
  makelocal(dp);
  writegtuser(dp);
  EXPECT_EQ(drop("GTUSER.BBS"), "256 JOHN DOE\x1A\r\n");
  EXPECT_EQ(loglines().back(), "Written DOORS\\GTUSER.BBS");
}

// The writer has no local case: the 0 is the door rate that makelocal leaves in the record.
TEST_F(SmallDropTest, UserfileTwoLines) {
  writeuserfile(dp);
  EXPECT_EQ(drop("USERFILE"), "JOHN DOE\r\n2400\r\n");
  makelocal(dp);
  writeuserfile(dp);
  EXPECT_EQ(drop("USERFILE"), "JOHN DOE\r\n0\r\n");
  EXPECT_EQ(loglines().back(), "Written DOORS\\USERFILE");
}

}  // namespace
