// SFDOORS.DAT, the drop file of Spitfire.
#include "tavernix/doorfile/dropfile_testkit.h"

namespace {

using SfdoorsTest = dropkit::DropFileTest;

// The fixture's clock stands at 23:30:00, so both time lines read 23 * 3600 + 30 * 60 = 84600.
TEST_F(SfdoorsTest, ByteForByte) {
  writesfdoors(dp);
  EXPECT_EQ(drop("SFDOORS.DAT"),
            "2\r\nJOHN DOE\r\nSECRET\r\nJOHN\r\n2400\r\n2\r\n30\r\n84600\r\nDOORS\\\r\nTRUE\r\n"
            "40\r\n3\r\n35\r\n6\r\n84600\r\n0\r\nFALSE\r\nFALSE\r\nFALSE\r\n2400\r\n"
            "FALSE\r\n1\r\n1\r\n3\r\n10\r\n0\r\n500000\r\n0\r\n120\r\n1240\r\n"
            "123-456-7890\r\nSPRINGFIELD\r\n");
  EXPECT_EQ(loglines(), std::vector<std::string>{"Written DOORS\\SFDOORS.DAT"});
}

TEST_F(SfdoorsTest, Edges) {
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

}  // namespace
