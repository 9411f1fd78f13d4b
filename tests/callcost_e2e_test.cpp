// What a call costs the machine, counted from the system calls of a real run
// under strace: how often a directory is listed, and how many sends a long
// menu takes. Bounds are generous: they catch a cost that grows with the
// files beside the node or with the lines of the menu, not a call more.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e_support.h"

namespace {

namespace p = e2e::prm;

const char kStart[] = "@1991-12-31 23:30:00";

bool canstrace() {
  static const bool ok = std::system("strace -o /dev/null true >/dev/null 2>&1") == 0;
  return ok;
}

// A node whose caller picks door A at the prompt; the run is traced into
// trace.txt beside the node.
struct tracednode {
  e2e::scratchdir dir;
  e2e::socketcaller caller;
  std::unique_ptr<e2e::child> program;
  std::string trace;
  std::vector<std::string> switches;  // beside /Pnode.prm

  explicit tracednode(const std::string& menu) : trace(dir.file("trace/trace.txt")) {
    dir.mkdir("trace");
    dir.mkdir("doors/arena");
    e2e::image prm = e2e::nodeprm();
    prm.i16(p::bbstype, 1).i16(p::comport, 0).text(p::logfile, 60, "node.log");
    dir.write("node.prm", prm.bytes);
    dir.write("node.gam",
              e2e::gamesfile(
                  {e2e::door("A", "The Arena", 16).text(e2e::gam::path, 60, "DOORS\\ARENA\\")}));
    dir.write("lastus01.dat", e2e::opuscaller().bytes);
    dir.write("menu.asc", menu);
    dir.write("node.log", "");  // the node has had callers before
  }
  void start(const std::string& port = "socket 3 raw", int stdinfd = -1) {
    e2e::runoptions o;
    o.cwd = dir.path();
    const std::string calls =
        "trace=openat,getdents64,sendto,write,poll,ppoll,accept4,setsockopt,newfstatat,rename,"
        "unlink";
    o.args = {"-f", "-qq", "-e", calls, "-o", trace, e2e::binary("tavernix"), "/Pnode.prm"};
    o.args.insert(o.args.end(), switches.begin(), switches.end());
    o.ini = "[ports]\n0 = " + port + "\n";
    o.faketime = kStart;
    o.stdinfd = stdinfd;
    if (stdinfd < 0) o.caller = &caller;
    o.timeoutms = 30000;
    program = std::make_unique<e2e::child>("/usr/bin/strace", o);
  }
  void pick() {
    std::string got;
    ASSERT_TRUE(caller.receiveuntil("Your Selection ?", got)) << got.substr(0, 200);
    caller.send("A\r");
    caller.receive(300, 10000);
    const e2e::runresult r = program->wait();
    EXPECT_TRUE(e2e::endednormally(r)) << r.err;
    EXPECT_TRUE(e2e::exists(dir.file("txexit1.A")));
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::string text = e2e::readfile(trace), line;
    for (char c : text) {
      if (c != '\n') {
        line += c;
        continue;
      }
      out.push_back(line);
      line.clear();
    }
    return out;
  }
};

// The directories a run read entries of, and how often: an open of a
// directory followed by reading its entries is one listing.
std::map<std::string, int> listings(const std::vector<std::string>& trace) {
  std::map<std::string, int> count;
  std::map<std::string, std::string> opened;  // descriptor -> directory not yet read
  for (const std::string& l : trace) {
    const auto eq = l.rfind(" = ");
    if (eq == std::string::npos) continue;
    const std::string result = l.substr(eq + 3, l.find(' ', eq + 3) - eq - 3);
    if (l.find("openat(") != std::string::npos && l.find("O_DIRECTORY") != std::string::npos) {
      const auto open = l.find('"'), close = l.find('"', open + 1);
      if (open != std::string::npos && close != std::string::npos)
        opened[result] = l.substr(open + 1, close - open - 1);
      continue;
    }
    const auto at = l.find("getdents64(");
    if (at == std::string::npos) continue;
    const std::string fd = l.substr(at + 11, l.find(',', at) - at - 11);
    const auto it = opened.find(fd);
    if (it == opened.end()) continue;
    ++count[it->second];
    opened.erase(it);
  }
  return count;
}

TEST(CallCost, AMenuCallListsEachDirectoryOnceBesideFiveHundredOthers) {
  if (!canstrace()) GTEST_SKIP() << "strace cannot trace here";
  tracednode n("(A) The Arena\r\n");
  // Other nodes' locks and exit files, and what the BBS keeps there.
  for (int i = 1; i <= 500; ++i)
    n.dir.write(i % 2 ? "node" + std::to_string(i) + ".lock" : "txexit" + std::to_string(i) + ".B",
                "");
  n.start();
  ASSERT_NO_FATAL_FAILURE(n.pick());
  const std::map<std::string, int> listed = listings(n.lines());
  int total = 0;
  for (const auto& [dir, times] : listed) {
    EXPECT_LE(times, 1) << dir << " listed " << times << " times";
    total += times;
  }
  EXPECT_LE(total, 6);
}

// Back from a door, the run removes the status file its hand-off left for
// the console: that change of its own does not make it list the directory
// again.
TEST(CallCost, AMenuCallBackFromADoorListsEachDirectoryOnce) {
  if (!canstrace()) GTEST_SKIP() << "strace cannot trace here";
  tracednode n("(A) The Arena\r\n");
  for (int i = 1; i <= 500; ++i) n.dir.write("node" + std::to_string(i) + ".lock", "");
  n.dir.write("node1.status", "node 1\n");
  n.dir.write("txexit1.Q", "");  // the last call's: the run lists the directory to remove it
  n.switches = {"/N1"};
  n.start();
  ASSERT_NO_FATAL_FAILURE(n.pick());
  for (const auto& [dir, times] : listings(n.lines()))
    EXPECT_LE(times, 1) << dir << " listed " << times << " times";
}

// Other nodes come and go in the node's directory all through the call: the
// run looks up the files it found once without listing the directory again;
// only a name it had nowhere (the exit file to be made) looks at the changed
// directory once more.
TEST(CallCost, OtherNodesAtWorkCostAtMostOneListingMore) {
  if (!canstrace()) GTEST_SKIP() << "strace cannot trace here";
  tracednode n("(A) The Arena\r\n");
  for (int i = 1; i <= 500; ++i) n.dir.write("node" + std::to_string(i) + ".lock", "");
  std::atomic<bool> done{false};
  std::thread others([&] {
    for (int i = 0; !done; i = (i + 1) % 100) {
      const std::string name = n.dir.file("txexit" + std::to_string(i + 2) + ".A");
      n.dir.write("txexit" + std::to_string(i + 2) + ".A", "");
      std::remove(name.c_str());
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  n.start();
  n.pick();
  done = true;
  others.join();
  const std::map<std::string, int> listed = listings(n.lines());
  for (const auto& [dir, times] : listed) EXPECT_LE(times, 2) << dir << " listed " << times;
}

// A menu of 1 MB, line by line, reaches the caller in a few large sends.
TEST(CallCost, AOneMegabyteMenuLeavesInFewSends) {
  if (!canstrace()) GTEST_SKIP() << "strace cannot trace here";
  std::string menu;
  while (menu.size() < (1u << 20)) menu += std::string(78, 'x') + "\r\n";
  tracednode n(menu);
  n.start();
  std::string got;
  ASSERT_TRUE(n.caller.receiveuntil("Your Selection ?", got, 20000));
  EXPECT_NE(got.find(menu), std::string::npos);
  n.caller.send("A\r");
  n.caller.receive(300, 10000);
  EXPECT_TRUE(e2e::endednormally(n.program->wait()));
  int sends = 0;  // the whole call's, the echo and the hand-off included
  for (const std::string& l : n.lines())
    if (l.find("sendto(3,") != std::string::npos || l.find("write(3,") != std::string::npos)
      ++sends;
  EXPECT_LE(sends, 64);
}

// The keys' echo and what the pick sends next (the cleared prompt line, the
// door's loading line) leave together before the run hands off.
TEST(CallCost, APicksEchoLeavesWithTheLoadingLine) {
  if (!canstrace()) GTEST_SKIP() << "strace cannot trace here";
  tracednode n("(A) The Arena\r\n");
  n.start();
  ASSERT_NO_FATAL_FAILURE(n.pick());
  int sends = 0;  // since the last wait, the one that took the keys
  for (const std::string& l : n.lines()) {
    if (l.find("poll(") != std::string::npos) sends = 0;
    if (l.find("sendto(3,") != std::string::npos || l.find("write(3,") != std::string::npos)
      ++sends;
  }
  EXPECT_GE(sends, 1);
  EXPECT_LE(sends, 2);  // a look at the line under load may send the echo first
}

// A loopback TCP listener of the test's own on a free port.
struct tcplistener {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int port = 0;
  tcplistener() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      ADD_FAILURE() << "no loopback listener";
    port = ntohs(a.sin_port);
  }
  ~tcplistener() { ::close(fd); }
};

int connectto(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
  ::close(fd);
  return -1;
}

bool nodelay(int fd) {
  int on = 0;
  socklen_t len = sizeof on;
  return ::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &len) == 0 && on != 0;
}

std::string readsome(int fd, const std::string& until) {
  std::string got;
  char buf[4096];
  for (ssize_t n; got.find(until) == std::string::npos && (n = ::read(fd, buf, sizeof buf)) > 0;)
    got.append(buf, static_cast<std::size_t>(n));
  return got;
}

// Keys a caller types together are echoed at once on a TCP line: the
// inherited socket is told not to hold small sends back.
TEST(CallCost, AnInheritedTcpSocketSendsWithoutDelay) {
  if (!canstrace()) GTEST_SKIP() << "strace cannot trace here";
  tracednode n("(A) The Arena\r\n");
  tcplistener l;
  const int caller = connectto(l.port);
  const int line = ::accept4(l.fd, nullptr, nullptr, SOCK_CLOEXEC);
  ASSERT_GE(line, 0);
  ASSERT_FALSE(nodelay(line));
  n.start("socket 0 raw", line);
  EXPECT_NE(readsome(caller, "Your Selection ?").find("Your Selection ?"), std::string::npos);
  EXPECT_TRUE(nodelay(line));  // the same socket as the program's
  ASSERT_EQ(::write(caller, "A\r", 2), 2);
  ::close(line);
  readsome(caller, "\x01");
  ::close(caller);
  EXPECT_TRUE(e2e::endednormally(n.program->wait()));
}

// A listen port with nobody at the keyboard sleeps until its caller comes,
// and the caller's socket sends without delay too.
TEST(CallCost, AListenPortSleepsUntilItsCallerComes) {
  if (!canstrace()) GTEST_SKIP() << "strace cannot trace here";
  tracednode n("(A) The Arena\r\n");
  int port = 0;
  {
    tcplistener l;
    port = l.port;
  }
  n.start("listen 127.0.0.1:" + std::to_string(port) + " raw");
  int caller = -1;
  for (int i = 0; i < 2000 && caller < 0; ++i) {
    // Listening once the port answers; the attempts do not wake the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string tcp = e2e::readfile("/proc/net/tcp");
    char hex[8];
    std::snprintf(hex, sizeof hex, ":%04X", port);
    const auto at = tcp.find(std::string("0100007F") + hex + " 00000000:0000 0A");
    if (at != std::string::npos) {
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      caller = connectto(port);
    }
  }
  ASSERT_GE(caller, 0);
  EXPECT_NE(readsome(caller, "Your Selection ?").find("Your Selection ?"), std::string::npos);
  ASSERT_EQ(::write(caller, "A\r", 2), 2);
  readsome(caller, "\x01");
  ::close(caller);
  EXPECT_TRUE(e2e::endednormally(n.program->wait()));
  int waits = 0;
  bool accepted = false, nodelayset = false;
  for (const std::string& l : n.lines()) {
    if (l.find("accept4(") != std::string::npos) accepted = true;
    if (!accepted && l.find("poll(") != std::string::npos) ++waits;
    if (accepted && l.find("TCP_NODELAY, [1]") != std::string::npos) nodelayset = true;
  }
  EXPECT_LE(waits, 2) << "woke up while nobody called";
  EXPECT_TRUE(nodelayset);
}

}  // namespace
