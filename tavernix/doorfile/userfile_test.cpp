// USERFILE, the two-line drop file of Forbes doors.
#include "tavernix/doorfile/dropfile_testkit.h"

namespace {

using UserfileTest = dropkit::DropFileTest;

TEST_F(UserfileTest, TwoLines) {
  writeuserfile(dp);
  EXPECT_EQ(drop("USERFILE"), "JOHN DOE\r\n2400\r\n");
  makelocal(dp);
  writeuserfile(dp);
  EXPECT_EQ(drop("USERFILE"), "JOHN DOE\r\n0\r\n");
  EXPECT_EQ(loglines().back(), "Written DOORS\\USERFILE");
}

}  // namespace
