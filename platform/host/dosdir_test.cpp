/*
 * Runs the directory services and the whole-file replacement on real entries made through
 * testscratch. Names are often passed in another case than the one on disk, and the outcome is
 * checked on the host side with stat and by reading the file back.
 */
#include "platform/host/dosdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/host/dosfile.h"
#include "platform/host/fault.h"
#include "platform/host/testscratch.h"

namespace platform {
namespace {

// The umask can only be read by setting it, so it is set and put back at once. The expected modes
// of new files are worked out from it.
unsigned umaskvalue() {
  const mode_t m = ::umask(022);
  ::umask(m);
  return m;
}

TEST(DosDir, ExistsAndMake) {
  testscratch s(true);
  s.mkdir("Menus");
  s.file("file.txt", "x");
  EXPECT_TRUE(dosdirexists("menus"));  // any case
  EXPECT_TRUE(dosdirexists("MENUS\\"));
  EXPECT_FALSE(dosdirexists("file.txt"));
  EXPECT_FALSE(dosdirexists("nothere"));
  EXPECT_EQ(dosmakedirs("new"), "");
  EXPECT_TRUE(dosdirexists("new"));
  EXPECT_NE(dosmakedirs("new"), "");  // exists already
  // Missing parents are made too, existing ones keep their spelling.
  std::string planned;
  ASSERT_TRUE(plandirectory("menus\\a\\b", planned));
  EXPECT_EQ(planned, "Menus/a/b");         // relative, as the path
  EXPECT_FALSE(dosdirexists("menus\\a"));  // planning makes nothing
  EXPECT_EQ(dosmakedirs("menus\\a\\b"), "");
  EXPECT_TRUE(dosdirexists("MENUS\\A\\B"));
  // A file where a directory must be: the reason names it.
  EXPECT_EQ(dosmakedirs("file.txt\\sub"), "file.txt: Not a directory");
  EXPECT_FALSE(plandirectory("file.txt", planned));
}

TEST(DosDir, ReplaceKeepsTheModeAndLeavesNoWorkFile) {
  testscratch s(true);
  const std::string host = s.file("node.prm", "old content");
  ::chmod(host.c_str(), 0640);
  dosreplacefile("NODE.PRM", "new");
  EXPECT_EQ(testscratch::read(host), "new");
  struct stat st {};
  ASSERT_EQ(::stat(host.c_str(), &st), 0);
  // 0640 is not the 0644 a new file asks for, so it can only come from the file that was replaced.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  dosreplacefile("fresh.prm", "x");
  ASSERT_EQ(::stat((s / "fresh.prm").c_str(), &st), 0);
  // A new file is subject to the umask: 0644 under 027 gives 0640.
  EXPECT_EQ(st.st_mode & 0777, 0644u & ~umaskvalue());
  dosreplacefile("secret.gam", "x", true);
  ASSERT_EQ(::stat((s / "secret.gam").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u & ~umaskvalue());
  ::chmod((s / "secret.gam").c_str(), 0644);  // the sysop shares it
  dosreplacefile("secret.gam", "y", true);
  ASSERT_EQ(::stat((s / "secret.gam").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_FALSE(::stat((s / "node.prm.$$$").c_str(), &st) == 0);
}

TEST(DosDir, AFailedReplaceLeavesTheOldFileWhole) {
  testscratch s(true);
  const std::string host = s.file("ro.prm", "keep me");
  ::chmod(host.c_str(), 0444);
  s.mkdir("sub.prm");
  // Each name fails at a different step: a file without write bits, a directory in the way, and a
  // missing parent, since only the last part of a path may be new.
  const char* const names[] = {"ro.prm", "sub.prm", "missing\\x.prm"};
  for (const char* name : names) {
    try {
      dosreplacefile(name, "new");
      ADD_FAILURE() << name << " was written";
    } catch (const fault& f) {
      // The missing parent is reported as "cannot create", the other two as "cannot write"; the
      // shared beginning matches both.
      EXPECT_NE(f.what.find("cannot "), std::string::npos) << f.what;
    }
  }
  EXPECT_EQ(testscratch::read(host), "keep me");
  struct stat st {};
  EXPECT_FALSE(::stat((s / "ro.prm.$$$").c_str(), &st) == 0);
}

}  // namespace
}  // namespace platform
