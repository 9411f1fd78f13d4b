#include "platform/wait.h"

#include <poll.h>
#include <sys/stat.h>

#include "platform/fossil/driver.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"

namespace platform {

namespace {

// A keyboard whose terminal hung up reports so at once on every poll: it is
// left out from then on, or each wait would return at once and spin.
struct deadkeyboard {
  int fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
} dead;

bool samefile(int fd, const deadkeyboard& d) {
  struct stat st {};
  return fd == d.fd && ::fstat(fd, &st) == 0 && st.st_dev == d.dev && st.st_ino == d.ino;
}

void markdead(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) st = {};
  dead = {fd, st.st_dev, st.st_ino};
}

}  // namespace

void waitevents(int timeoutms) {
  screenflush();
  const fossilwatch w = fossilwatchfds();
  if (w.inputready || inputqueued()) timeoutms = 0;
  pollfd fds[3];
  nfds_t n = 0;
  const int kfd = keyfd();
  const bool withkeys = kfd >= 0 && !samefile(kfd, dead);
  if (withkeys) fds[n++] = {kfd, POLLIN, 0};
  if (w.infd >= 0) fds[n++] = {w.infd, POLLIN, 0};
  // The output side is watched even with nothing to send: its hang-up or
  // error ends the wait.
  if (w.outfd >= 0) {
    const short events = w.outputpending ? POLLOUT : 0;
    if (w.outfd == w.infd)
      fds[n - 1].events |= events;  // the entry just added
    else
      fds[n++] = {w.outfd, events, 0};
  }
  // An interrupted wait just ends early: every caller loops.
  ::poll(fds, n, timeoutms < 0 ? 0 : timeoutms);
  if (withkeys && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) markdead(kfd);
  fossilservice();
}

}  // namespace platform
