// A serial device through termios; carrier is DCD unless the settings say
// the cable has none ("nocarrier", a null-modem line).
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fossil/driver.h"
#include "platform/fossil/port.h"

namespace platform {

namespace {

// Once the open succeeds, p holds the descriptor with ownfds set, even if a later check refuses
// the device; nothing in this function closes it.
bool serialopen(fossilport& p, const portsetting& s) {
  if (s.target.empty()) return fossilrefuse("no device named");
  // O_NONBLOCK keeps the open from waiting for carrier on a modem line, and O_NOCTTY keeps the
  // device from becoming the controlling terminal.
  const int fd = ::open(s.target.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fossilrefuseerrno("cannot open " + s.target, errno);
  p.infd = p.outfd = fd;
  p.ownfds = true;
  p.ignoredcd = s.nocarrier;
  if (!::isatty(fd)) return fossilrefuse(s.target + " is not a serial line (not a terminal)");
  if (::tcgetattr(fd, &p.termiosbefore) != 0) return fossilrefuseerrno(s.target, errno);
  // Set only after termiosbefore has been filled and before the line is changed, so the flag never
  // vouches for empty settings.
  p.savedtermios = true;
  p.termiosfd = fd;
  struct termios t = p.termiosbefore;
  ::cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;  // DCD is read with TIOCMGET, not left to the kernel
  t.c_cflag &= ~HUPCL;          // leaving must not hang up on the caller
  // With VMIN at 0 an idle line would read as 0 bytes, just like end of file. With 1, an idle
  // non-blocking read fails with EAGAIN instead.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &t) != 0) return fossilrefuseerrno(s.target, errno);
  return true;
}

void serialclose(fossilport&) {}

bool serialcarrier(fossilport& p) {
  if (p.ignoredcd) return true;
  int bits = 0;
  // A line without modem signals (a pseudo-terminal) reports carrier by EOF.
  if (::ioctl(p.infd, TIOCMGET, &bits) != 0) return true;
  return (bits & TIOCM_CAR) != 0;
}

speed_t ratecode(uint8_t parms) {
  switch (parms & kFossilRateMask) {
    case kFossilRate300:
      return B300;
    case kFossilRate600:
      return B600;
    case kFossilRate1200:
      return B1200;
    case kFossilRate2400:
      return B2400;
    case kFossilRate4800:
      return B4800;
    case kFossilRate9600:
      return B9600;
    case kFossilRate38400:
      return B38400;
    default:  // kFossilRate19200
      return B19200;
  }
}

}  // namespace

// Touches only rate, parity, stop bits and data bits, so t must already hold the line's current
// settings; raw mode and flow control carry over.
void linetermios(struct termios& t, uint8_t parms) {
  ::cfsetispeed(&t, ratecode(parms));
  ::cfsetospeed(&t, ratecode(parms));
  // The fields are cleared first because the code below only ORs bits in: CS7 ORed over CS8 would
  // still be CS8.
  t.c_cflag &= ~(PARENB | PARODD | CSTOPB | CSIZE);
  switch (parms & kFossilParityMask) {
    case kFossilParityEven:
      t.c_cflag |= PARENB;
      break;
    case kFossilParityOdd:
      t.c_cflag |= PARENB | PARODD;
      break;
    default:
      break;
  }
  if (parms & kFossilTwoStopBits) t.c_cflag |= CSTOPB;
  static const tcflag_t sizes[4] = {CS5, CS6, CS7, CS8};
  // The masked value is the index itself, so it must stay within 0 to 3; 3 selects CS8.
  t.c_cflag |= sizes[parms & kFossilDataBitsMask];
}

namespace {

void serialsetline(fossilport& p, uint8_t parms) {
  struct termios t {};
  if (::tcgetattr(p.infd, &t) != 0) return;
  linetermios(t, parms);
  ::tcsetattr(p.infd, TCSANOW, &t);
}

void serialflow(fossilport& p, uint8_t mode) {
  struct termios t {};
  if (::tcgetattr(p.infd, &t) != 0) return;
  // Both kinds of flow control are cleared first, so mode replaces the old setting rather than
  // adding to it, and 0 turns both off.
  t.c_cflag &= ~CRTSCTS;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (mode & kFossilFlowCtsRts) t.c_cflag |= CRTSCTS;
  if (mode & kFossilFlowXonXoff) t.c_iflag |= IXON | IXOFF;
  ::tcsetattr(p.infd, TCSANOW, &t);
}

}  // namespace

const fossilbackend serialbackend{"serial",      serialopen,    serialclose,
                                  serialcarrier, serialsetline, serialflow};

}  // namespace platform
