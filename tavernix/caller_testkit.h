// In-process caller tests: a socket-pair caller on port 0, a fast test clock
// and the line input run on a thread of its own. Tests only.
#pragma once
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "common/programrun.h"
#include "platform/fossil/driver.h"
#include "platform/host/clock.h"
#include "platform/host/settings.h"
#include "platform/host/testscratch.h"
#include "tavernix/callerline.h"
#include "tavernix/session.h"

namespace callertest {

inline bool hostexists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Thrown by the clock once the test's time is over, to leave a wait that
// would otherwise go on for ever (a local session has no timeout).
struct clockstop {};

struct fastclock {
  static inline double base = 0;   // local time at the start, seconds since the epoch
  static inline double speed = 4;  // test seconds per real second
  static inline double stopafter = 1e9;
  static inline std::chrono::steady_clock::time_point start;

  static double now() {
    const double real =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (real * speed > stopafter) throw clockstop{};
    return base + real * speed;
  }
  static void set(double secondsofday, double spd, double stop = 1e9) {
    base = 20000 * 86400.0 + secondsofday;
    speed = spd;
    stopafter = stop;
    start = std::chrono::steady_clock::now();
    platform::setclocksource(now, spd);
  }
};

class callerfixture : public ::testing::Test {
 protected:
  void SetUp() override {
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    mine = sv[0];
    theirs = sv[1];
    dorparm = dorparmrecord{};
    dorparm.tavernix.comport = 0;
    dorparm.tavernix.task = 1;
    dorparm.tavernix.snoop = -1;
    dorparm.tavernix.reminder = 60;
    dorparm.tavernix.timeout = 120;
    dorparm.statusrow = 25;
    setfield(dorparm.username, "John Smith");
    platform::setsettingsfortest(
        platform::parsesettings("[ports]\n0 = socket " + std::to_string(theirs) + " raw\n", "t"));
    fastclock::set(12 * 3600, 1);
    ASSERT_EQ(initfossil(), 5);
  }
  void TearDown() override {
    finish();
    deinitfossil();
    platform::setclocksource(nullptr);
    platform::resetsettings();
    if (mine >= 0) ::close(mine);
    ::close(theirs);
  }

  // Run body (which may end the program or be stopped by the clock) on its own thread.
  template <class F>
  void start(F body) {
    done = false;
    ended = false;
    stopped = false;
    worker = std::thread([this, body] {
      try {
        body();
      } catch (const programend&) {
        ended = true;
      } catch (const clockstop&) {
        stopped = true;
      }
      done = true;
    });
  }
  // Wait for the body; one that hangs loses its caller (and so ends) and fails the test.
  void finish(int limitms = 20000) {
    if (!worker.joinable()) return;  // nothing was started
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitms);
    while (!done && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!done) {
      ADD_FAILURE() << "the line input did not end";
      if (mine >= 0) hangup();
    }
    if (worker.joinable()) worker.join();
  }

  void send(const std::string& s) {
    ASSERT_EQ(::write(mine, s.data(), s.size()), static_cast<ssize_t>(s.size()));
  }
  // What the caller receives until quiet for quietms (or the other end closes).
  std::string receive(int quietms = 300) {
    std::string got;
    char buf[4096];
    for (;;) {
      pollfd f{mine, POLLIN, 0};
      if (::poll(&f, 1, quietms) <= 0) break;
      ssize_t n = ::read(mine, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
  void hangup() {
    ::close(mine);
    mine = -1;
  }

  void debugon() {
    dorparm.debug = -1;
    setfield(dorparm.tavernix.debugfile, "debug.txt");
  }
  std::string debugtext() {
    std::ifstream f(scratch / "debug.txt", std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }

  platform::testscratch scratch{true};
  int mine = -1, theirs = -1;
  std::thread worker;
  std::atomic<bool> ended{false}, stopped{false}, done{false};
};

}  // namespace callertest
