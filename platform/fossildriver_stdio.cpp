// The caller on standard input and output, as Linux BBS packages run native
// doors (usually on a pseudo-terminal they made).
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/fossildriver_port.h"

namespace platform {

namespace {

volatile std::sig_atomic_t hangup = 0;
struct sigaction hupbefore {};
struct sigaction termbefore {};

// For the signal path, which may not walk the driver's tables.
volatile std::sig_atomic_t haveterm = 0;
struct termios termsaved {};
int flags0 = -1, flags1 = -1;

void onhangup(int) { hangup = 1; }

void onterminate(int sig) {
  if (haveterm) ::tcsetattr(0, TCSANOW, &termsaved);
  if (flags1 >= 0) ::fcntl(1, F_SETFL, flags1);
  if (flags0 >= 0) ::fcntl(0, F_SETFL, flags0);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

bool stdioopen(fossilport& p, const portsetting&) {
  const int in = ::fcntl(0, F_GETFL), out = ::fcntl(1, F_GETFL);
  if (in < 0 || out < 0)
    return fossilrefuseerrno(std::string("standard ") + (in < 0 ? "input" : "output"), errno);
  p.infd = 0;
  p.outfd = 1;
  if (::isatty(0)) {
    if (::tcgetattr(0, &p.termiosbefore) == 0) {
      p.savedtermios = true;
      p.termiosfd = 0;
      termsaved = p.termiosbefore;
      haveterm = 1;
      struct termios raw = p.termiosbefore;
      ::cfmakeraw(&raw);
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      ::tcsetattr(0, TCSANOW, &raw);
    }
  }
  // Both flags are read before either is changed: 0 and 1 often share one file.
  p.savedinflags = flags0 = in;
  p.savedoutflags = flags1 = out;
  ::fcntl(0, F_SETFL, in | O_NONBLOCK);
  ::fcntl(1, F_SETFL, out | O_NONBLOCK);

  hangup = 0;
  struct sigaction sa {};
  sa.sa_handler = onhangup;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGHUP, &sa, &hupbefore);
  sa.sa_handler = onterminate;
  ::sigaction(SIGTERM, &sa, &termbefore);
  return true;
}

void stdioclose(fossilport&) {
  ::sigaction(SIGHUP, &hupbefore, nullptr);
  ::sigaction(SIGTERM, &termbefore, nullptr);
  haveterm = 0;
  flags0 = flags1 = -1;
}

bool stdiocarrier(fossilport&) { return hangup == 0; }

// The line belongs to whoever made the terminal: rate and flow stay as set.
void stdiosetline(fossilport&, uint8_t) {}
void stdioflow(fossilport&, uint8_t) {}

}  // namespace

const fossilbackend stdiobackend{"stdio",      stdioopen,    stdioclose,
                                 stdiocarrier, stdiosetline, stdioflow};

}  // namespace platform
