/*
 * Checks connectedsocket against real kernel descriptors, one that must pass and several kinds
 * that must not.
 */
#include "platform/fossil/socketcheck.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

TEST(ConnectedSocket, OnlyAConnectedStreamSocketCounts) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_TRUE(platform::connectedsocket(pair[0]));

  int pipefd[2];
  ASSERT_EQ(::pipe(pipefd), 0);
  EXPECT_FALSE(platform::connectedsocket(pipefd[0]));

  const int lone = ::socket(AF_INET, SOCK_STREAM, 0);  // never connected
  ASSERT_GE(lone, 0);
  EXPECT_FALSE(platform::connectedsocket(lone));

  // Both ends of this pair have a peer, so only the check of the socket type can refuse them.
  int dgram[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM, 0, dgram), 0);
  EXPECT_FALSE(platform::connectedsocket(dgram[0]));

  // Nothing may be opened between the close and the check, or the kernel could reuse this number.
  const int closed = pair[1];
  ::close(pair[1]);
  EXPECT_FALSE(platform::connectedsocket(closed));
  EXPECT_FALSE(platform::connectedsocket(-1));
  for (int fd : {pair[0], pipefd[0], pipefd[1], lone, dgram[0], dgram[1]}) ::close(fd);
}

}  // namespace
