// GTUSER.BBS, the one-line drop file of GTPower.
#include "tavernix/doorfile/dropfile_testkit.h"

namespace {

using GtuserTest = dropkit::DropFileTest;

TEST_F(GtuserTest, RemoteAndLocal) {
  writegtuser(dp);
  EXPECT_EQ(drop("GTUSER.BBS"), "2 JOHN DOE\x1A\r\n");
  makelocal(dp);
  writegtuser(dp);
  EXPECT_EQ(drop("GTUSER.BBS"), "256 JOHN DOE\x1A\r\n");
  EXPECT_EQ(loglines().back(), "Written DOORS\\GTUSER.BBS");
}

}  // namespace
