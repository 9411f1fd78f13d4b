#include "platform/wait.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <ctime>
#include <vector>

#include "platform/fossil/driver.h"
#include "platform/host/codepages.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "platform/watch/nodeserver.h"

namespace platform {

namespace {

// A keyboard whose terminal hung up reports so at once on every poll: it is
// left out from then on, or each wait would return at once and spin.
struct deadkeyboard {
  int fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
} dead;

bool releasecode = false;  // at the next wait that blocks

bool samefile(int fd, const deadkeyboard& d) {
  struct stat st {};
  return fd == d.fd && ::fstat(fd, &st) == 0 && st.st_dev == d.dev && st.st_ino == d.ino;
}

void markdead(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) st = {};
  dead = {fd, st.st_dev, st.st_ino};
}

struct watch {
  int fd;
  int what;
  waitready ready;
  void* context;
};

std::vector<watch>& watches() {
  static std::vector<watch> w;
  return w;
}

short pollevents(int what) {
  short e = 0;
  if (what & kWaitRead) e |= POLLIN;
  if (what & kWaitWrite) e |= POLLOUT;
  return e;
}

int waitbits(short revents) {
  int what = 0;
  if (revents & POLLIN) what |= kWaitRead;
  if (revents & POLLOUT) what |= kWaitWrite;
  if (revents & (POLLHUP | POLLERR | POLLNVAL)) what |= kWaitHangup;
  return what;
}

// Every signal a handler may catch; faults stay deliverable.
sigset_t heldsignals() {
  sigset_t s;
  sigfillset(&s);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT}) sigdelset(&s, sig);
  return s;
}

}  // namespace

void releasecodeatnextwait() { releasecode = true; }

void waitwatch(int fd, int what, waitready ready, void* context) {
  for (watch& w : watches())
    if (w.fd == fd) {
      w = {fd, what, ready, context};
      return;
    }
  watches().push_back({fd, what, ready, context});
}

void waitunwatch(int fd) {
  auto& v = watches();
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->fd == fd) {
      v.erase(it);
      return;
    }
}

void waitevents(int timeoutms) {
  // Signals are held from here until the poll lets them in: one that comes
  // after the driver was asked about hang-ups ends the poll at once.
  static const sigset_t held = heldsignals();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &held, &before);
  // What waits for the caller (a key's echo) goes before the screen's pictures.
  const fossilwatch w = fossilwatchfds();
  screenflush();
  watchflush();  // the same picture to the sysops watching from elsewhere
  if (w.inputready || inputqueued() || timeoutms < 0) timeoutms = 0;
  if (w.carrierpolled && timeoutms > 1000) timeoutms = 1000;
  std::vector<pollfd> fds;
  fds.reserve(3 + watches().size());
  const int kfd = keyfd();
  const bool withkeys = kfd >= 0 && !samefile(kfd, dead);
  if (withkeys) fds.push_back({kfd, POLLIN, 0});
  if (w.infd >= 0) fds.push_back({w.infd, POLLIN, 0});
  // The output side is watched even with nothing to send: its hang-up or
  // error ends the wait.
  if (w.outfd >= 0) {
    const short events = w.outputpending ? POLLOUT : 0;
    if (w.outfd == w.infd)
      fds.back().events |= events;  // the entry just added
    else
      fds.push_back({w.outfd, events, 0});
  }
  const std::size_t firstwatch = fds.size();
  const std::vector<watch> watching = watches();  // a ready routine may change the list
  for (const watch& x : watching) fds.push_back({x.fd, pollevents(x.what), 0});
  const timespec limit{timeoutms / 1000, (timeoutms % 1000) * 1000000L};
  // An interrupted wait just ends early: every caller loops.
  if (releasecode && timeoutms > 0) {
    releasecode = false;
    ppollreleasingcode(fds.data(), fds.size(), &limit, &before);
  } else {
    ::ppoll(fds.data(), fds.size(), &limit, &before);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (withkeys && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) markdead(kfd);
  fossilservice();
  for (std::size_t i = 0; i < watching.size(); ++i) {
    const int what = waitbits(fds[firstwatch + i].revents);
    if (what != 0) watching[i].ready(watching[i].fd, what, watching[i].context);
  }
}

}  // namespace platform
