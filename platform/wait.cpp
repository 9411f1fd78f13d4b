#include "platform/wait.h"

#include <poll.h>

#include "platform/fossil.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace platform {

void waitevents(int timeoutms) {
  screenflush();
  const fossilwatch w = fossilwatchfds();
  if (w.inputready) timeoutms = 0;
  pollfd fds[3];
  nfds_t n = 0;
  if (keyfd() >= 0) fds[n++] = {keyfd(), POLLIN, 0};
  if (w.infd >= 0) fds[n++] = {w.infd, POLLIN, 0};
  if (w.outputpending && w.outfd >= 0) {
    if (w.outfd == w.infd) fds[n - 1].events |= POLLOUT;  // the entry just added
    else fds[n++] = {w.outfd, POLLOUT, 0};
  }
  // An interrupted wait just ends early: every caller loops.
  ::poll(fds, n, timeoutms < 0 ? 0 : timeoutms);
  fossilservice();
}

}  // namespace platform
