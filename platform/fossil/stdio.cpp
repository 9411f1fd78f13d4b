// The caller on standard input and output, as Linux BBS packages run native
// doors (usually on a pseudo-terminal they made).
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/fossil/port.h"

namespace platform {

namespace {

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
      struct termios raw = p.termiosbefore;
      ::cfmakeraw(&raw);
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      ::tcsetattr(0, TCSANOW, &raw);
    }
  }
  // Both flags are read before either is changed: 0 and 1 often share one file.
  p.savedinflags = in;
  p.savedoutflags = out;
  ::fcntl(0, F_SETFL, in | O_NONBLOCK);
  ::fcntl(1, F_SETFL, out | O_NONBLOCK);
  return true;
}

void stdioclose(fossilport&) {}

// End of file, EIO, EPIPE and a closed output tell.
bool stdiocarrier(fossilport&) { return true; }

// The line belongs to whoever made the terminal: rate and flow stay as set.
void stdiosetline(fossilport&, uint8_t) {}
void stdioflow(fossilport&, uint8_t) {}

}  // namespace

const fossilbackend stdiobackend{"stdio",      stdioopen,    stdioclose,
                                 stdiocarrier, stdiosetline, stdioflow};

}  // namespace platform
