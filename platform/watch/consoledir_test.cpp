#include "platform/watch/consoledir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <ios>

#include "platform/host/settings.h"
#include "platform/host/testscratch.h"

namespace platform {
namespace {

int modeof(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// The setting wins; else the current directory (the board's), whatever the
// environment says: a service and a login shell meet there.
TEST(consoledir, settingthenthecurrentdirectory) {
  testscratch t(true);
  ::setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
  setsettingsfortest(parsesettings("[console]\ndir = /srv/bbs/console\n", "x"));
  EXPECT_EQ(consoledir(), "/srv/bbs/console");
  setsettingsfortest(sitesettings{});
  char here[4096];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  EXPECT_EQ(consoledir(), here);
  resetsettings();
}

// A directory another user can write (or own) holds no console of ours.
TEST(consoledir, trustsonlyadirectorynobodyelsecanwrite) {
  testscratch t;
  struct row {
    int mode;
    bool trusted;
  } rows[] = {{0700, true},  {0755, true},   {0775, false},
              {0777, false}, {01777, false}, {0757, false}};
  for (const row& r : rows) {
    ASSERT_EQ(::chmod(t.path().c_str(), static_cast<mode_t>(r.mode)), 0);
    const std::string why = untrusteddir(t.path());
    EXPECT_EQ(why.empty(), r.trusted) << std::oct << r.mode << " " << why;
    if (!r.trusted) {
      EXPECT_EQ(why, t.path() + ": others can write it");
    }
    EXPECT_EQ(prepareconsoledir(t.path()), why) << std::oct << r.mode;  // the node's side
  }
  ::chmod(t.path().c_str(), 0700);
  // A link to a directory: the watchers follow it, the node publishes in none.
  const std::string link = t.path() + "-link";
  ASSERT_EQ(::symlink(t.path().c_str(), link.c_str()), 0);
  EXPECT_EQ(untrusteddir(link), "");
  EXPECT_EQ(prepareconsoledir(link), link + ": not a directory");
  ::unlink(link.c_str());
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(t.path().c_str(), 65534, 65534), 0);
    EXPECT_EQ(untrusteddir(t.path()), t.path() + ": owned by another user (uid 65534)");
    EXPECT_EQ(prepareconsoledir(t.path()), t.path() + ": owned by another user (uid 65534)");
    ASSERT_EQ(::chown(t.path().c_str(), 0, 0), 0);
  }
}

// Status files: only a small regular file of ours, never through a link,
// never blocking on a FIFO.
TEST(consoledir, readsonlyasmallregularstatusfile) {
  testscratch t;
  std::string text, why;
  EXPECT_EQ(readstatusfile(t.file("good", "node 1\n"), text, why), 0);
  EXPECT_EQ(text, "node 1\n");
  EXPECT_EQ(readstatusfile(t / "none", text, why), ENOENT);
  const std::string fifo = t / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_NE(readstatusfile(fifo, text, why), 0);
  EXPECT_EQ(why, fifo + ": not a regular file");
  const std::string zero = t / "zero";
  ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
  EXPECT_NE(readstatusfile(zero, text, why), 0);
  EXPECT_EQ(why, zero + ": a link");
  const std::string big = t.file("big", std::string(kStatusMax + 1, 'x'));
  EXPECT_EQ(readstatusfile(big, text, why), EFBIG);
  EXPECT_EQ(why, big + ": too long");
}

// A socket path longer than a socket address holds is reached through its
// directory all the same.
TEST(consoledir, alongsocketpathisboundandconnected) {
  testscratch t;
  std::string dir = t.path();
  while (dir.size() < 120) {
    dir += "/a-rather-long-directory-name";
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  }
  const std::string path = nodesocketpath(dir, 1);
  sockaddr_un a{};
  unsigned length = 0;
  int dirfd = -1;
  ASSERT_TRUE(unixaddress(path, &a, length, dirfd));
  ASSERT_GE(dirfd, 0);
  const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&a), length), 0);
  ::close(dirfd);
  ASSERT_EQ(::listen(server, 1), 0);
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  const int client = connectunix(path);
  EXPECT_GE(client, 0);
  ::close(client);
  ::close(server);
}

TEST(consoledir, processrunnamesonerun) {
  const std::string mine = processrun(::getpid());
  EXPECT_FALSE(mine.empty());
  EXPECT_EQ(processrun(::getpid()), mine);
  EXPECT_EQ(processrun(0), "");
  // A name of blanks, parentheses and a line end is still the same run.
  char name[17] = {};
  ASSERT_EQ(::prctl(PR_GET_NAME, name), 0);
  ASSERT_EQ(::prctl(PR_SET_NAME, "a) b\n(c) 1 2"), 0);
  EXPECT_EQ(processrun(::getpid()), mine);
  ::prctl(PR_SET_NAME, name);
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

// A node's number is its task, whatever the parameter file holds: 0 for a
// single line, negative ones too.
TEST(consoledir, nodenumbersofnames) {
  struct row {
    const char* name;
    bool good;
    int node;
  } rows[] = {{"node1.sock", true, 1},         {"node255.sock", true, 255},
              {"node0.sock", true, 0},         {"node-3.sock", true, -3},
              {"node32767.sock", true, 32767}, {"node-32768.sock", true, -32768},
              {"node32768.sock", false, 0},    {"node-0.sock", false, 0},
              {"node.sock", false, 0},         {"node01.sock", false, 0},
              {"nodex.sock", false, 0},        {"node1.sock.tmp", false, 0},
              {"node123456.sock", false, 0},   {"Node1.sock", false, 0},
              {"node--1.sock", false, 0},      {"node-.sock", false, 0}};
  for (const row& r : rows) {
    int n = 99;
    EXPECT_EQ(nodenumberof(r.name, ".sock", n), r.good) << r.name;
    if (r.good) {
      EXPECT_EQ(n, r.node) << r.name;
    }
  }
  int n = 0;
  EXPECT_TRUE(nodenumberof(nodesocketpath("/d", 12).substr(3), ".sock", n));
  EXPECT_EQ(n, 12);
  EXPECT_TRUE(nodenumberof("node7.status", ".status", n));
}

}  // namespace
}  // namespace platform
