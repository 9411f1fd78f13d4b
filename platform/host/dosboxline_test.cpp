// The loopback port a DOSBox door dials: only our own user's connection is
// joined, and it is greeted with the NUL the DOS side waits for.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/host/doorchannel.h"
#include "platform/host/dosboxline.h"

namespace {

int dial(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool waitaccept(platform::doorchannel& c) {
  for (int i = 0; i < 100; ++i) {
    if (platform::acceptdoor(c)) return true;
    pollfd f{c.listenfd, POLLIN, 0};
    ::poll(&f, 1, 20);
  }
  return false;
}

TEST(DosboxLine, OurOwnConnectionIsJoinedAndGreeted) {
  platform::doorchannel c;
  int port = 0;
  std::string why;
  ASSERT_TRUE(platform::makeloopbacklisten(c, port, why)) << why;
  EXPECT_GT(port, 0);
  EXPECT_EQ(c.doorfdnumber, 0);  // DOSBox's standard input: /dev/null
  const int fd = dial(port);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(waitaccept(c));
  EXPECT_EQ(c.listenfd, -1);
  char got[4] = {1, 1, 1, 1};
  EXPECT_EQ(::read(fd, got, sizeof got), 1);
  EXPECT_EQ(got[0], '\0');
  ::close(fd);
  platform::closechannel(c);
}

// Another user's program that dials first is turned away, and the port
// still takes the door's own connection after it.
TEST(DosboxLine, AnotherUsersConnectionIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "not root: no other user to dial as";
  platform::doorchannel c;
  int port = 0;
  std::string why;
  ASSERT_TRUE(platform::makeloopbacklisten(c, port, why)) << why;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setuid(65534) != 0) ::_exit(2);
    const int fd = dial(port);
    char b = 0;
    (void)!::write(ready[1], &b, 1);
    // Closed at once by the runner's side: end of file, no greeting.
    const ssize_t n = fd < 0 ? -1 : ::read(fd, &b, 1);
    ::_exit(n == 0 ? 0 : 1);
  }
  char b = 0;
  ASSERT_EQ(::read(ready[0], &b, 1), 1);
  pollfd f{c.listenfd, POLLIN, 0};
  ASSERT_EQ(::poll(&f, 1, 2000), 1);
  EXPECT_FALSE(platform::acceptdoor(c));
  EXPECT_EQ(c.fd, -1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const int fd = dial(port);
  ASSERT_TRUE(waitaccept(c));
  ::close(fd);
  ::close(ready[0]);
  ::close(ready[1]);
  platform::closechannel(c);
}

}  // namespace
