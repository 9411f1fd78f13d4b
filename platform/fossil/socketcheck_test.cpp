/*
 * Checks the classification against real kernel sockets: socket pairs, a pipe, datagram sockets, a
 * listener and loopback TCP connections. Each test opens its descriptors, compares the verdicts
 * and closes descriptors at the end; the TCP pairs and the reset come from loopbackkit.
 */
#include "platform/fossil/socketcheck.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/loopback_testkit.h"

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

  int dgram[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM, 0, dgram), 0);
  EXPECT_FALSE(platform::connectedsocket(dgram[0]));

  // The bare number is kept to probe a closed descriptor. It must be checked before anything else
  // is opened, since the kernel hands out the lowest free number and could reuse it.
  const int closed = pair[1];
  ::close(pair[1]);
  EXPECT_FALSE(platform::connectedsocket(closed));
  EXPECT_FALSE(platform::connectedsocket(-1));
  for (int fd : {pair[0], pipefd[0], pipefd[1], lone, dgram[0], dgram[1]}) ::close(fd);
}

// A caller whose client reset the connection (a write drew the reset) is
// gone, not absent: a listening or unbound socket never had one.
TEST(ConnectedSocket, AResetConnectionIsACallerGone) {
  int client = -1, server = -1;
  ASSERT_TRUE(loopbackkit::tcppair(client, server));
  EXPECT_EQ(platform::callersocketof(server), platform::callersocket::connected);
  ASSERT_TRUE(loopbackkit::resetbyclient(client, server));
  sockaddr_storage peer{};
  socklen_t peerlen = sizeof peer;
  // Shows that the peer is no longer known by now, so the gone below rests on the local port that
  // the socket still holds.
  EXPECT_NE(::getpeername(server, reinterpret_cast<sockaddr*>(&peer), &peerlen), 0);
  EXPECT_EQ(platform::callersocketof(server), platform::callersocket::gone);
  EXPECT_FALSE(platform::connectedsocket(server));

  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(::listen(listener, 1), 0);  // bound to a port of its own, and listening
  EXPECT_EQ(platform::callersocketof(listener), platform::callersocket::none);
  // With no bind or connect the local port is 0, which separates this socket from one whose caller
  // left.
  const int lone = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  EXPECT_EQ(platform::callersocketof(lone), platform::callersocket::none);
  for (int fd : {server, listener, lone}) ::close(fd);
}

// The peer's address, as the console lists it: only a network peer has one.
TEST(ConnectedSocket, APeerOnTheNetworkHasItsAddress) {
  int client = -1, server = -1;
  ASSERT_TRUE(loopbackkit::tcppair(client, server));
  std::string address = "x";
  EXPECT_EQ(platform::streamsocketof(server, &address), platform::callersocket::connected);
  EXPECT_EQ(address, "127.0.0.1");
  EXPECT_EQ(platform::peeraddressof(server), "127.0.0.1");
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_EQ(platform::streamsocketof(pair[0], &address), platform::callersocket::connected);
  EXPECT_EQ(address, "");
  EXPECT_EQ(platform::peeraddressof(pair[0]), "");
  EXPECT_EQ(platform::peeraddressof(-1), "");
  for (int fd : {client, server, pair[0], pair[1]}) ::close(fd);
}

}  // namespace
