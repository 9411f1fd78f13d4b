#include "platform/host/codepages.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {
namespace {

// KiB of the program's code (its executable mappings) the process has mapped.
long coderesident(pid_t pid) {
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  long kib = 0;
  bool code = false;
  for (std::string l; std::getline(in, l);) {
    std::istringstream words(l);
    std::string range, perms, offset, dev, inode, path;
    if (words >> range >> perms >> offset >> dev >> inode && range.find('-') != std::string::npos &&
        perms.size() == 4) {
      words >> path;
      code = path == exe && perms[2] == 'x';
    } else if (code && l.rfind("Rss:", 0) == 0) {
      kib += std::stol(l.substr(4));
    }
  }
  return kib;
}

// Whether the process sits in ppoll(2) now.
bool inppoll(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return in >> number && number == SYS_ppoll;
}

// A process asleep in the wait holds a page or two of the program's code,
// not what it ran before; woken, it runs on as before.
TEST(CodePages, SleepsHoldingNoneOfTheProgramsCodeButItsOwnPages) {
  int wake[2];
  ASSERT_EQ(pipe(wake), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    pollfd fd{wake[0], POLLIN, 0};
    const timespec limit{30, 0};
    sigset_t none;
    sigemptyset(&none);
    const int ready = ppollreleasingcode(&fd, 1, &limit, &none);
    _exit(ready == 1 && coderesident(getpid()) > 0 ? 0 : 1);
  }
  bool asleep = false;
  for (int i = 0; i < 10000 && !asleep; ++i) {
    asleep = inppoll(pid);
    if (!asleep) usleep(1000);
  }
  EXPECT_TRUE(asleep);
  const long before = coderesident(getpid()), sleeping = coderesident(pid);
  EXPECT_LE(sleeping, 8) << "KiB of code mapped while it sleeps; this process maps " << before;
  EXPECT_GT(before, 64);
  ASSERT_EQ(write(wake[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  close(wake[0]);
  close(wake[1]);
}

}  // namespace
}  // namespace platform
