// CHAIN.TXT, the drop file of WWIV.
#include "tavernix/doorfile/dropfile_testkit.h"

namespace {

using ChainTxtTest = dropkit::DropFileTest;

// At 23:30 the day is 84600 seconds old, and the writer adds 600, hence 85200. The 1800 is 30
// minutes left in seconds.
TEST_F(ChainTxtTest, ByteForByte) {
  writechaintxt(dp);
  EXPECT_EQ(drop("CHAIN.TXT"),
            "12\r\nJOHN\r\nJOHN DOE\r\nJOHN\r\n27\r\nF\r\n358.00\r\n12/29/90\r\n80\r\n24\r\n"
            "90\r\n0\r\n0\r\n1\r\n1\r\n1800\r\nDOORS\\\r\nDOORS\\\r\n901229.LOG\r\n2400\r\n"
            "2\r\nThe Tavern BBS\r\nJane Sysop\r\n85200\r\n600\r\n0\r\n0\r\n220\r\n7\r\n8N1\r\n");
  EXPECT_EQ(loglines(), std::vector<std::string>{"Written DOORS\\CHAIN.TXT"});
}

TEST_F(ChainTxtTest, Edges) {
  makelocal(dp);
  // 600 minutes make 36000 seconds, more than a signed 16-bit integer holds.
  dp.timeleft = 600;
  setfield(dp.firstname, " JOHN");
  dropkit::setclock(1991, 7, 4, 10, 0, 0);
  writechaintxt(dp);
  const auto lines = droplines("CHAIN.TXT");
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines[1], " JOHN");  // only trailing blanks go
  EXPECT_EQ(lines[3], " JOHN");
  EXPECT_EQ(lines[11], "1");
  EXPECT_EQ(lines[14], "0");
  EXPECT_EQ(lines[15], "36000");
  EXPECT_EQ(lines[19], "KB");
  EXPECT_EQ(lines[20], "0");
  // 10:00 is 36000 seconds after midnight, plus the 600 that the writer adds.
  EXPECT_EQ(lines[23], "36600");
}

}  // namespace
