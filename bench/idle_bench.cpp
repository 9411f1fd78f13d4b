// A caller idle at the prompt: CPU time used while the line input waits, and
// how long a typed key takes to come back as its echo.
//   idle_bench [seconds]   (default 10)
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "common/programrun.h"
#include "platform/host/settings.h"
#include "tavernix/callerline.h"
#include "tavernix/lineinput.h"
#include "tavernix/session.h"

namespace {

// The process clock counts every thread, so the main thread can read what the session thread used.
double cpuseconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Bytes other than want are read and dropped, so output queued ahead of the echo does not end the
// wait. The 10 ms poll slice only bounds the deadline check; an arriving byte wakes poll at once
// and the slice does not round the echo times.
bool readbyte(int fd, char want, int limitms) {
  char c = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitms);
  while (std::chrono::steady_clock::now() < end) {
    pollfd f{fd, POLLIN, 0};
    if (poll(&f, 1, 10) > 0 && read(fd, &c, 1) == 1 && c == want) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return 1;
  // The session gets sv[1] as port 0, matching comport below; sv[0] stays here as the caller's
  // end.
  platform::setsettingsfortest(
      platform::parsesettings("[ports]\n0 = socket " + std::to_string(sv[1]) + "\n", "bench"));
  dorparm.tavernix.comport = 0;
  // 30000 seconds is over eight hours, so neither limit falls due in a run of ordinary length.
  dorparm.tavernix.reminder = 30000;
  dorparm.tavernix.timeout = 30000;
  dorparm.statusrow = 25;
  dorparm.tty = -1;
  if (initfossil() != 5) return 1;

  std::string result;
  // The session needs its own thread because this one plays the caller. An exception leaving a
  // thread function would terminate the process, hence the catch.
  std::thread session([&] {
    try {
      result = lineinput(0);
    } catch (const programend&) {
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // settle at the prompt
  const double cpu0 = cpuseconds();
  const auto wall0 = std::chrono::steady_clock::now();
  // This thread sleeps too, so the CPU time gained is practically the session's own.
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double idlecpu = cpuseconds() - cpu0;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();

  double worst = 0, total = 0;
  const int keys = 20;
  for (int i = 0; i < keys; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    if (write(sv[0], "k", 1) != 1 || !readbyte(sv[0], 'k', 2000)) {
      std::fprintf(stderr, "no echo\n");
      return 1;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    total += ms;
    worst = ms > worst ? ms : worst;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the loop back asleep
  }
  // The carriage return completes the input line so that the join can return.
  if (write(sv[0], "\r", 1) != 1) return 1;
  session.join();

  // For example, 0.002 s CPU over 10 s wall prints as 0.020%.
  std::printf("idle at the prompt: %.1f s wall, %.4f s CPU (%.3f%% of one core)\n", wall, idlecpu,
              100.0 * idlecpu / wall);
  std::printf("echo of a key after an idle wait: mean %.2f ms, worst %.2f ms over %d keys\n",
              total / keys, worst, keys);
  deinitfossil();
  return 0;
}
