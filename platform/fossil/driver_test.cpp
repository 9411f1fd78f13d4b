// The FOSSIL driver's backends over real channels: socket pairs, a listening
// socket, pipes and pseudo-terminals as standard input/output, a
// pseudo-terminal as the serial device.
#include "platform/fossil/driver.h"
#include "platform/fossil/rlogin.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/fossil/port.h"
#include "platform/host/settings.h"
#include "platform/wait.h"

namespace {

constexpr int kPort = 0;
constexpr uint16_t kCarrier = platform::kFossilStatusCarrier, kInput = platform::kFossilStatusInput,
                   kOutEmpty = platform::kFossilStatusOutputEmpty;

void useport(const std::string& line) {
  platform::setsettingsfortest(platform::parsesettings("[ports]\n0 = " + line + "\n", "test"));
}

bool opened() {
  uint8_t rev = 0;
  return platform::fossilinit(kPort, rev) == platform::kFossilSignature && rev == 5;
}

// Everything the other end sends until it is quiet for quietms.
std::string drain(int fd, int quietms = 200) {
  std::string got;
  char buf[65536];
  for (;;) {
    pollfd f{fd, POLLIN, 0};
    if (::poll(&f, 1, quietms) <= 0) break;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

void sendall(int fd, const std::string& s) {
  ASSERT_EQ(::write(fd, s.data(), s.size()), static_cast<ssize_t>(s.size()));
}

// Take n characters through status + receive, as the program does.
std::string takechars(std::size_t n, int limitms = 3000) {
  std::string got;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitms);
  while (got.size() < n && std::chrono::steady_clock::now() < end) {
    if (platform::fossilstatus(kPort) & kInput)
      got.push_back(static_cast<char>(platform::fossilreceive(kPort)));
    else
      platform::waitevents(50);
  }
  return got;
}

uint16_t write(const std::string& s) {
  return platform::fossilwriteblock(kPort, reinterpret_cast<const uint8_t*>(s.data()),
                                    static_cast<uint16_t>(s.size()));
}

struct pair {
  int mine = -1, theirs = -1;
  pair() {
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) std::abort();
    mine = sv[0];
    theirs = sv[1];
  }
  ~pair() {
    if (mine >= 0) ::close(mine);
    if (theirs >= 0) ::close(theirs);
  }
};

class Fossil : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::fossildeinit(kPort);
    platform::resetsettings();
  }
};

TEST_F(Fossil, LocalPortAnswersRevisionFiveWithoutABackend) {
  useport("serial /nonexistent/tty");  // port 0 only: 255 never looks at the settings
  uint8_t rev = 0;
  EXPECT_EQ(platform::fossilinit(platform::kFossilLocalPort, rev), platform::kFossilSignature);
  EXPECT_EQ(rev, 5);
  platform::fossildeinit(platform::kFossilLocalPort);
}

TEST_F(Fossil, BackendThatCannotBeOpenedIsNoDriver) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  const std::string fd = std::to_string(p[0]);
  const struct {
    std::string line, why;  // the reason kept for the sysop
  } cases[] = {
      {"socket " + fd, "descriptor " + fd + ": Socket operation on non-socket"},
      {"socket 987", "descriptor 987: Bad file descriptor"},
      {"serial /nonexistent/ttyS0", "cannot open /nonexistent/ttyS0: No such file or directory"},
      {"serial /dev/null", "/dev/null is not a serial line (not a terminal)"},
      {"listen 192.0.2.1:2323",  // not an address of ours
       "cannot listen on 192.0.2.1:2323: Cannot assign requested address"},
  };
  for (const auto& c : cases) {
    const std::string& line = c.line;
    useport(line);
    ASSERT_EQ(platform::settings().port(kPort).kind, line.substr(0, line.find(' ')));
    uint8_t rev = 9;
    EXPECT_NE(platform::fossilinit(kPort, rev), platform::kFossilSignature) << line;
    EXPECT_EQ(platform::fossilfailure(), "[ports] 0 = " + line + ": " + c.why);
    // Status of a port nobody opened: no carrier.
    EXPECT_EQ(platform::fossilstatus(kPort) & kCarrier, 0) << line;
  }
  ::close(p[0]);
  ::close(p[1]);
}

TEST_F(Fossil, RawSocketCarriesBytesUnchangedBothWays) {
  pair s;
  useport("socket " + std::to_string(s.theirs) + " raw");
  ASSERT_TRUE(opened());
  uint16_t st = platform::fossilstatus(kPort);
  EXPECT_TRUE(st & kCarrier);
  EXPECT_FALSE(st & kInput);
  EXPECT_TRUE(st & kOutEmpty);

  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  EXPECT_EQ(write(all), 256);
  EXPECT_EQ(drain(s.mine), all);
  sendall(s.mine, all);
  EXPECT_EQ(takechars(256), all);
  EXPECT_FALSE(platform::fossilstatus(kPort) & kInput);
}

TEST_F(Fossil, TelnetSocketDoublesIacAndStripsCommandsSplitAcrossReads) {
  pair s;
  useport("socket " + std::to_string(s.theirs));
  ASSERT_TRUE(opened());
  EXPECT_EQ(write("a\xFF"
                  "b"),
            3);
  EXPECT_EQ(drain(s.mine),
            "a\xFF\xFF"
            "b");
  // IAC DO ECHO sent one byte at a time with the driver reading in between.
  const std::string in = std::string("x\xFF\xFD\x01y\xFF\xFA\x18\x00vt100\xFF\xF0z\r", 18) +
                         std::string(1, '\0') + "\xFF\xFF";
  for (char c : in) {
    sendall(s.mine, std::string(1, c));
    platform::fossilstatus(kPort);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(takechars(5), "xyz\r\xFF");
  EXPECT_EQ(drain(s.mine), "\xFF\xFB\x01");  // WILL ECHO answered once
}

TEST_F(Fossil, Utf8LineTurnsCp437IntoUtf8AndBack) {
  pair s;
  useport("socket " + std::to_string(s.theirs) + " utf8");
  ASSERT_TRUE(opened());
  EXPECT_TRUE(platform::fossilfailure().empty());
  // A box line, an accent and FFh (a no-break space, so no telnet IAC to
  // double); a form feed clears a plain UTF-8 terminal too.
  EXPECT_EQ(write("\x1b[1m\xC9\xCD\xBB\x82\xFF\f\r\n"), 12);
  EXPECT_EQ(drain(s.mine),
            "\x1b[1m\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\xC3\xA9\xC2\xA0\x1b[H\x1b[2J\r\n");
  // "é" typed in two reads, and a character code page 437 lacks.
  sendall(s.mine, "\xC3");
  platform::fossilstatus(kPort);
  sendall(s.mine, "\xA9\xE2\x82\xAC\r");
  EXPECT_EQ(takechars(3), "\x82?\r");
}

// The ring one short of full and a sequence left open: the byte that cuts
// it short takes the last place, and what comes after waits its turn.
TEST_F(Fossil, Utf8FullRingNeitherDropsNorRepeatsAByte) {
  pair s;
  useport("socket " + std::to_string(s.theirs) + " raw utf8");
  ASSERT_TRUE(opened());
  const auto unread = [&] {
    int n = 0;
    ::ioctl(s.theirs, FIONREAD, &n);
    return n;
  };
  const auto readout = [&] {
    for (int i = 0; i < 200 && unread() > 0; ++i) platform::waitevents(10);
    return unread();
  };
  const std::string fill(platform::kFossilInSize - 1, 'x');
  sendall(s.mine, fill + "\xC3");
  ASSERT_EQ(readout(), 0);
  sendall(s.mine, "A");
  ASSERT_EQ(readout(), 0);
  sendall(s.mine, "B");
  EXPECT_EQ(takechars(platform::kFossilInSize + 1), fill + "AB");
  EXPECT_EQ(takechars(1, 300), "");
}

TEST_F(Fossil, FullOutputBufferTakesPartBlocksAndLosesNothing) {
  pair s;
  useport("socket " + std::to_string(s.theirs) + " raw");
  ASSERT_TRUE(opened());
  std::string block(400000, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('A' + i % 26);
  auto offer = [&](std::size_t from) {
    return platform::fossilwriteblock(
        kPort, reinterpret_cast<const uint8_t*>(block.data()) + from,
        static_cast<uint16_t>(std::min<std::size_t>(block.size() - from, 65535)));
  };
  // Nobody reads: once the kernel is full the driver takes a bounded part
  // of a block and then nothing, and says so.
  std::size_t taken = 0, last = 1;
  while (last > 0 && taken < block.size()) {
    last = offer(taken);
    EXPECT_LE(last, 8192u);
    taken += last;
  }
  ASSERT_LT(taken, block.size());
  EXPECT_FALSE(platform::fossilstatus(kPort) & kOutEmpty);
  // A reader appears; offering the rest again gets everything through in order.
  std::string got;
  std::thread reader([&] { got = drain(s.mine, 500); });
  while (taken < block.size()) {
    taken += offer(taken);
    platform::waitevents(20);
  }
  while (!(platform::fossilstatus(kPort) & kOutEmpty)) platform::waitevents(20);
  reader.join();
  EXPECT_EQ(got.size(), block.size());
  EXPECT_TRUE(got == block);
}

TEST_F(Fossil, FloodIsHeldBackNotLost) {
  pair s;
  useport("socket " + std::to_string(s.theirs) + " raw");
  ASSERT_TRUE(opened());
  std::string flood(20000, '\0');
  for (std::size_t i = 0; i < flood.size(); ++i) flood[i] = static_cast<char>(i % 251);
  std::thread writer([&] { sendall(s.mine, flood); });
  for (int i = 0; i < 50; ++i) platform::fossilstatus(kPort);  // the driver's ring fills up
  EXPECT_EQ(takechars(flood.size(), 10000), flood);
  writer.join();
}

TEST_F(Fossil, CallerHangingUpDropsCarrierAndNothingBlocks) {
  pair s;
  useport("socket " + std::to_string(s.theirs) + " raw");
  ASSERT_TRUE(opened());
  sendall(s.mine, "q");
  ::close(s.mine);
  s.mine = -1;
  uint16_t st = 0;
  for (int i = 0; i < 20 && ((st = platform::fossilstatus(kPort)) & kCarrier); ++i)
    platform::waitevents(20);
  EXPECT_FALSE(st & kCarrier);
  EXPECT_EQ(platform::fossilreceive(kPort), 'q');  // what came before the drop stays
  EXPECT_EQ(platform::fossilreceive(kPort), 0);    // returns instead of waiting forever
  EXPECT_EQ(write("lost"), 4);                     // taken and dropped: no caller to wait for
  EXPECT_TRUE(platform::fossilstatus(kPort) & kOutEmpty);
}

TEST_F(Fossil, WaitReturnsAtOnceForInputAndBlocksWhenIdle) {
  pair s;
  useport("socket " + std::to_string(s.theirs) + " raw");
  ASSERT_TRUE(opened());
  auto t0 = std::chrono::steady_clock::now();
  platform::waitevents(150);
  const auto idle = std::chrono::steady_clock::now() - t0;
  EXPECT_GE(idle, std::chrono::milliseconds(100));  // slept, did not spin out early
  sendall(s.mine, "ab");
  t0 = std::chrono::steady_clock::now();
  platform::waitevents(5000);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(2000));
  EXPECT_EQ(takechars(1), "a");
  // The second byte already waits in the driver: the wait does not block.
  t0 = std::chrono::steady_clock::now();
  platform::waitevents(5000);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(2000));
  EXPECT_EQ(takechars(1), "b");
}

int freeport() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

int connectto(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A caller connecting to the listen port while the driver opens it: the
// caller's end (-1 when it never got through); ok: whether the open worked.
int callwhileopening(int port, bool& ok) {
  std::thread init([&] { ok = opened(); });
  int fd = -1;
  for (int i = 0; i < 200 && fd < 0; ++i) {
    fd = connectto(port);
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  init.join();
  return fd;
}

TEST_F(Fossil, ListenAcceptsOneTelnetCallerOnLoopback) {
  const int port = freeport();
  useport("listen " + std::to_string(port));  // no address: loopback
  bool ok = false;
  const int fd = callwhileopening(port, ok);
  ASSERT_TRUE(ok);
  ASSERT_GE(fd, 0);
  // The offers of a BBS: will echo, will suppress go-ahead, binary both ways.
  EXPECT_EQ(drain(fd), std::string("\xFF\xFB\x01\xFF\xFB\x03\xFF\xFB\x00\xFF\xFD\x00", 12));
  EXPECT_EQ(connectto(port), -1);                 // the listening socket is gone
  sendall(fd, "\xFF\xFD\x01\xFF\xFD\x03hi\r\n");  // agreeing: no answers
  EXPECT_EQ(takechars(3), "hi\r");
  EXPECT_EQ(write("ok"), 2);
  EXPECT_EQ(drain(fd), "ok");
  platform::fossildeinit(kPort);
  EXPECT_EQ(drain(fd), "");  // closed by us at the end
  ::close(fd);
}

// An rlogin caller: no telnet offers, the handshake read and answered, the
// window-size message that came with it taken out of the input.
TEST_F(Fossil, RloginListenReadsTheHandshakeAndKeepsTheWindowSize) {
  const int port = freeport();
  useport("rlogin listen 127.0.0.1:" + std::to_string(port));
  bool ok = false;
  const int fd = callwhileopening(port, ok);
  ASSERT_TRUE(ok);
  ASSERT_GE(fd, 0);
  sendall(fd, std::string("\0pw\0[TST]Alice\0ansi/38400\0\xFF\xFFss\0\x32\0\x84\0\0\0\0hi", 40));
  platform::rloginfields f;
  EXPECT_EQ(platform::fossilrloginhandshake(kPort, f), "");
  EXPECT_EQ(f.serveruser, "[TST]Alice");
  platform::fossilrloginanswer(kPort, "");
  EXPECT_EQ(drain(fd), std::string(1, '\0'));  // the answer and nothing of telnet
  // The window size is asked for out of band, never in the stream.
  char urgent = 0;
  for (int i = 0; i < 100 && ::recv(fd, &urgent, 1, MSG_OOB | MSG_DONTWAIT) != 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(static_cast<unsigned char>(urgent), 0x80);
  EXPECT_EQ(takechars(2), "hi");
  int rows = 0, cols = 0;
  EXPECT_TRUE(platform::fossilscreensize(kPort, rows, cols));
  EXPECT_EQ(rows, 50);
  EXPECT_EQ(cols, 132);
  EXPECT_EQ(write("\xFF"), 1);  // 8-bit: no IAC doubling
  EXPECT_EQ(drain(fd), "\xFF");
  platform::fossildeinit(kPort);
  ::close(fd);
}

// Run body in a child process with standard input and output replaced, so
// the test's own output is untouched; the child's exit status is the result.
pid_t startchild(int in, int out, int (*body)()) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::_exit(body());
  }
  return pid;
}

int waitchild(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

int inchild(int in, int out, int (*body)()) {
  const pid_t pid = startchild(in, out, body);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(FossilStdio, PipesCarryTheCallerAndEndOfFileIsCarrierLoss) {
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  sendall(in[1], "hello");
  ::close(in[1]);
  const int rc = inchild(in[0], out[1], [] {
    platform::setsettingsfortest(platform::parsesettings("[ports]\n0 = stdio\n", "t"));
    if (!opened()) return 1;
    if (takechars(5) != "hello") return 2;
    for (int i = 0; i < 10 && (platform::fossilstatus(kPort) & kCarrier); ++i)
      platform::waitevents(10);
    if (platform::fossilstatus(kPort) & kCarrier) return 3;
    if ((::fcntl(1, F_GETFL) & O_NONBLOCK) == 0) return 4;
    platform::fossildeinit(kPort);
    if ((::fcntl(0, F_GETFL) & O_NONBLOCK) || (::fcntl(1, F_GETFL) & O_NONBLOCK)) return 5;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  ::close(in[0]);
  ::close(out[1]);
  ::close(out[0]);
}

int openpty(std::string& slavename) {
  const int m = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (m < 0 || ::grantpt(m) != 0 || ::unlockpt(m) != 0) return -1;
  slavename = ::ptsname(m);
  return m;
}

// Wait as the program does until carrier goes; false when it stays up for
// limitms.
bool carrierlostwithin(int limitms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitms);
  while (platform::fossilstatus(kPort) & kCarrier) {
    if (std::chrono::steady_clock::now() > end) return false;
    platform::waitevents(100);
  }
  return true;
}

// A child that opens the port of the settings line (standard input and
// output are in and out, the parent's end of out closed) and tells on ready
// when it waits for the caller; the parent then does what ends the call.
// Returns the child's result.
int endcallinchild(const std::string& line, int in, int out, int outreader,
                   const std::function<void(pid_t)>& end, const std::function<int()>& body) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::close(outreader);
    platform::setsettingsfortest(platform::parsesettings("[ports]\n0 = " + line + "\n", "t"));
    ::close(ready[0]);
    if (::write(ready[1], "r", 1) != 1) ::_exit(90);
    ::_exit(body());
  }
  ::close(ready[1]);
  char c = 0;
  const bool told = ::read(ready[0], &c, 1) == 1;
  ::close(ready[0]);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (told) end(pid);
  return waitchild(pid);
}

// Open the port, lose carrier within a second, and after the end leave the
// hang-up signals as they were.
int losecarrierwithin() {
  if (!opened()) return 1;
  if (!carrierlostwithin(1000)) return 2;
  platform::fossildeinit(kPort);
  for (int sig : {SIGHUP, SIGTERM}) {
    struct sigaction now {};
    ::sigaction(sig, nullptr, &now);
    if (now.sa_handler != SIG_DFL) return 3;
  }
  return 0;
}

// SIGHUP or SIGTERM from the BBS while the caller is waited for: on every
// backend a carrier loss at once, not a death.
TEST(FossilHangUp, SignalsAreCarrierLossOnEveryBackend) {
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  pair s;
  std::string ptyname;
  const int master = openpty(ptyname);
  ASSERT_GE(master, 0);
  const std::string lines[] = {"stdio", "socket " + std::to_string(s.theirs) + " raw",
                               "serial " + ptyname + " nocarrier"};
  for (const std::string& line : lines) {
    for (int sig : {SIGHUP, SIGTERM}) {
      SCOPED_TRACE(line + " signal " + std::to_string(sig));
      EXPECT_EQ(endcallinchild(
                    line, in[0], out[1], out[0], [sig](pid_t pid) { ::kill(pid, sig); },
                    losecarrierwithin),
                0);
    }
  }
  // Waiting for a caller to connect, the signal gives up as Esc does.
  const std::string listen = "listen " + std::to_string(freeport());
  EXPECT_EQ(endcallinchild(
                listen, in[0], out[1], out[0], [](pid_t pid) { ::kill(pid, SIGTERM); },
                [] {
                  const auto t0 = std::chrono::steady_clock::now();
                  if (opened()) return 1;
                  return std::chrono::steady_clock::now() - t0 < std::chrono::seconds(1) ? 0 : 2;
                }),
            0);
  for (int fd : {in[0], in[1], out[0], out[1], master}) ::close(fd);
}

// The caller's side of standard output closes while only input is awaited.
TEST(FossilStdio, ClosedOutputIsCarrierLossWhileWaiting) {
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  EXPECT_EQ(endcallinchild(
                "stdio", in[0], out[1], out[0], [&](pid_t) { ::close(out[0]); }, losecarrierwithin),
            0);
  for (int fd : {in[0], in[1], out[1]}) ::close(fd);
}

TEST(FossilStdio, BrokenOutputPipeIsCarrierLossNotDeath) {
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  ::close(out[0]);
  const int rc = inchild(in[0], out[1], [] {
    platform::setsettingsfortest(platform::parsesettings("[ports]\n0 = stdio\n", "t"));
    if (!opened()) return 1;
    write("anyone?");
    return (platform::fossilstatus(kPort) & kCarrier) ? 2 : 0;
  });
  EXPECT_EQ(rc, 0);  // not killed by SIGPIPE
  ::close(in[0]);
  ::close(in[1]);
  ::close(out[1]);
}

TEST(FossilStdio, TerminalIsRawForTheSessionAndRestoredAfter) {
  std::string name;
  const int m = openpty(name);
  ASSERT_GE(m, 0);
  const int s = ::open(name.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(s, 0);
  const pid_t pid = startchild(s, s, [] {
    platform::setsettingsfortest(platform::parsesettings("[ports]\n0 = stdio\n", "t"));
    termios before{};
    ::tcgetattr(0, &before);
    if (!(before.c_lflag & ICANON)) return 1;
    if (!opened()) return 2;
    write("ready");
    termios during{};
    ::tcgetattr(0, &during);
    if (during.c_lflag & (ICANON | ECHO)) return 3;
    if (during.c_oflag & OPOST) return 4;  // CR LF go out as sent
    if (takechars(2) != "a\r") return 5;   // no line discipline in the way
    write("x\r\n");
    platform::fossildeinit(kPort);
    termios after{};
    ::tcgetattr(0, &after);
    if (!(after.c_lflag & ICANON) || !(after.c_lflag & ECHO)) return 6;
    return 0;
  });
  std::string got;
  for (int i = 0; i < 50 && got.find("ready") == std::string::npos; ++i) got += drain(m, 100);
  sendall(m, "a\r");  // raw now: the CR arrives as CR
  EXPECT_EQ(waitchild(pid), 0);
  EXPECT_NE(drain(m).find("x\r\n"), std::string::npos);
  ::close(s);
  ::close(m);
}

TEST(FossilSerial, LineParametersAndFlowControlReachTheDevice) {
  std::string name;
  const int m = openpty(name);
  ASSERT_GE(m, 0);
  platform::setsettingsfortest(platform::parsesettings("[ports]\n0 = serial " + name + "\n", "t"));
  ASSERT_TRUE(opened());
  const int probe = ::open(name.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(probe, 0);
  struct row {
    uint8_t parms;
    speed_t speed;
    tcflag_t size;
    bool parity, odd, twostop;
  } rows[] = {
      {0xA3, B2400, CS8, false, false, false},  // 2400 N81
      {0xFE, B9600, CS7, true, false, true},    // 9600 E72
      {0x08, B19200, CS5, true, true, false},   // 19200 O51
      {0x21, B38400, CS6, false, false, false}, {0x43, B300, CS8, false, false, false},
  };
  for (const row& r : rows) {
    // A pseudo-terminal keeps rate and stop bits but always says 8N: the
    // rest is checked on the settings the driver builds.
    termios built{};
    platform::linetermios(built, r.parms);
    EXPECT_EQ(built.c_cflag & CSIZE, r.size) << int(r.parms);
    EXPECT_EQ((built.c_cflag & PARENB) != 0, r.parity) << int(r.parms);
    EXPECT_EQ((built.c_cflag & PARODD) != 0, r.odd) << int(r.parms);
    platform::fossilsetline(kPort, r.parms);
    termios t{};
    ::tcgetattr(probe, &t);
    EXPECT_EQ(::cfgetospeed(&t), r.speed) << int(r.parms);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, r.twostop) << int(r.parms);
  }
  termios t{};
  platform::fossilflowcontrol(kPort, platform::kFossilFlowCtsRts);
  ::tcgetattr(probe, &t);
  EXPECT_TRUE(t.c_cflag & CRTSCTS);
  EXPECT_FALSE(t.c_iflag & IXON);
  platform::fossilflowcontrol(kPort, platform::kFossilFlowXonXoff);
  ::tcgetattr(probe, &t);
  EXPECT_FALSE(t.c_cflag & CRTSCTS);
  EXPECT_TRUE((t.c_iflag & IXON) && (t.c_iflag & IXOFF));
  platform::fossilflowcontrol(kPort, platform::kFossilFlowNone);
  ::tcgetattr(probe, &t);
  EXPECT_FALSE((t.c_cflag & CRTSCTS) || (t.c_iflag & (IXON | IXOFF)));

  // Bytes both ways, untouched, then the line drops.
  EXPECT_EQ(write("\x01\r\n\xFF"), 4);
  EXPECT_EQ(drain(m), "\x01\r\n\xFF");
  sendall(m, "z\x7F");
  EXPECT_EQ(takechars(2), "z\x7F");
  ::close(probe);
  ::close(m);
  uint16_t st = 0;
  for (int i = 0; i < 20 && ((st = platform::fossilstatus(kPort)) & kCarrier); ++i)
    platform::waitevents(10);
  EXPECT_FALSE(st & kCarrier);
  platform::fossildeinit(kPort);
  platform::resetsettings();
}

}  // namespace
