// USERINFO.TXT, the drop file of Milton doors.
#include "tavernix/doorfile/dropfile_testkit.h"

namespace {

using UserinfoTest = dropkit::DropFileTest;

// Local sessions put the word LOCAL on both the rate and port lines, not 0.
TEST_F(UserinfoTest, RemoteAndLocal) {
  writeuserinfo(dp);
  EXPECT_EQ(drop("USERINFO.TXT"), "JOHN DOE\r\n2400\r\n8\r\n1800\r\n2\r\n");
  makelocal(dp);
  dp.timeleft = 1000;
  writeuserinfo(dp);
  EXPECT_EQ(drop("USERINFO.TXT"), "JOHN DOE\r\nLOCAL\r\n8\r\n60000\r\nLOCAL\r\n");
  EXPECT_EQ(loglines(), (std::vector<std::string>{"written DOORS\\USERINFO.TXT",
                                                  "written DOORS\\USERINFO.TXT"}));
}

}  // namespace
