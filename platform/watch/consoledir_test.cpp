#include "platform/watch/consoledir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/settings.h"
#include "platform/host/testscratch.h"

namespace platform {
namespace {

int modeof(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// The setting wins over the runtime directory, which wins over the rest.
TEST(consoledir, settingthenruntimedirectory) {
  const char* const was = ::getenv("XDG_RUNTIME_DIR");
  const std::string before = was != nullptr ? was : "";
  ::setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
  setsettingsfortest(parsesettings("[console]\ndir = /srv/bbs/console\n", "x"));
  EXPECT_EQ(consoledir(), "/srv/bbs/console");
  setsettingsfortest(sitesettings{});
  EXPECT_EQ(consoledir(), "/run/user/4242/tavernix");
  resetsettings();
  if (was != nullptr)
    ::setenv("XDG_RUNTIME_DIR", before.c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
}

// A missing directory is made 0700 with its parents; one that is a file or
// a link is not used.
TEST(consoledir, preparemakesprivatedirectoriesonly) {
  testscratch t;
  const std::string made = t / "run/user/tavernix";
  EXPECT_EQ(prepareconsoledir(made), "");
  EXPECT_EQ(modeof(made), 0700);
  EXPECT_EQ(prepareconsoledir(made), "");  // again: as it is

  const std::string file = t.file("plain", "x");
  EXPECT_EQ(prepareconsoledir(file), file + ": not a directory");
  const std::string link = t / "link";
  ASSERT_EQ(::symlink(made.c_str(), link.c_str()), 0);
  EXPECT_EQ(prepareconsoledir(link), link + ": not a directory");
}

TEST(consoledir, nodenumbersofnames) {
  EXPECT_EQ(nodenumberof("node1.sock", ".sock"), 1);
  EXPECT_EQ(nodenumberof("node255.status", ".status"), 255);
  EXPECT_EQ(nodenumberof(nodesocketpath("/d", 12).substr(3), ".sock"), 12);
  for (const char* bad : {"node.sock", "node01.sock", "nodex.sock", "node1.sock.tmp",
                          "node123456.sock", "Node1.sock"})
    EXPECT_EQ(nodenumberof(bad, ".sock"), -1) << bad;
}

}  // namespace
}  // namespace platform
