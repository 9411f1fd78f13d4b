/*
 * Moves the session's bytes, cursor positions and carrier checks through the FOSSIL driver, taking
 * the port and line settings from the shared dorparm record on each call. initfossil has to
 * succeed before the port is used, and deinitfossil or releasefossil gives it up. The yes/no
 * functions with an int16_t result answer -1 for yes and 0 for no, so callers compare with -1. In
 * a local session nothing is sent or received: sending reports success and the output counts as
 * empty.
 */
#include "tavernix/callerline.h"

#include <cctype>

#include "platform/fossil/driver.h"
#include "tavernix/log.h"
#include "tavernix/session.h"
#include "tavernix/timeslice.h"

namespace {

int port() { return dorparm.tavernix.comport; }

}  // namespace

// Each setting is OR-ed into its own bits; a parity, stop-bit or data-bit value not listed adds
// nothing. For example 2400, 'e', 1, 7 gives kFossilRate2400 | kFossilParityEven |
// kFossilDataBits7.
uint8_t lineparameters(int32_t rate, char parity, int stopbits, int databits) {
  using namespace platform;
  uint8_t b = 0;
  switch (rate) {
    case 300:
      b = kFossilRate300;
      break;
    case 1200:
    case 1275:
      b = kFossilRate1200;
      break;
    case 2400:
      b = kFossilRate2400;
      break;
    case 4800:
      b = kFossilRate4800;
      break;
    case 9600:
      b = kFossilRate9600;
      break;
    case 38400:
      b = kFossilRate38400;
      break;
    default:
      b = kFossilRate19200;
      break;  // 19200, and what the driver reads as 19200
  }
  // Through unsigned char, since toupper is undefined for negative values.
  const char p = static_cast<char>(std::toupper(static_cast<unsigned char>(parity)));
  if (p == 'E')
    b |= kFossilParityEven;
  else if (p == 'O')
    b |= kFossilParityOdd;
  if (stopbits == 2) b |= kFossilTwoStopBits;
  switch (databits) {
    case 6:
      b |= kFossilDataBits6;
      break;
    case 7:
      b |= kFossilDataBits7;
      break;
    case 8:
      b |= kFossilDataBits8;
      break;
    default:
      break;
  }
  return b;
}

// Returns 0 when the driver's signature does not come back, otherwise the revision it reported.
int16_t initfossil(bool keeptyped) {
  setarea("Initialize Fossil");
  debugline("Checking/Init Fossil!");
  uint8_t revision = 0;
  if (platform::fossilinit(port(), revision) != platform::kFossilSignature) {
    debugline("Fossil missing idiot!");
    return 0;
  }
  if (dorparm.tavernix.locked > 0) {
    debugline("Setting CTS/RTS");
    platform::fossilflowcontrol(port(), platform::kFossilFlowCtsRts);
  } else {
    debugline("Setting Xon/Xoff");
    platform::fossilflowcontrol(port(), platform::kFossilFlowXonXoff);
  }
  platform::fossilsetline(port(), lineparameters(dorparm.doorbaud, dorparm.parity[0],
                                                 dorparm.stopbits, dorparm.databits));
  if (!keeptyped) {
    platform::fossilpurgein(port());
    platform::fossilpurgeout(port());
  }
  debugline("Setting fossil to " + numtext(dorparm.doorbaud) + " baud!");
  return revision;
}

int16_t carrierok() {
  setarea("Carrier Check");
  // Without a line, the BBS ending the node is the carrier lost.
  if (localsession(dorparm)) return platform::fossilhangupsignalled() ? 0 : -1;
  return (platform::fossilstatus(port()) & platform::kFossilStatusCarrier) ? -1 : 0;
}

// Takes at most one byte per call; the status is asked first, so the driver is read only when
// input waits.
std::string modemreceive() {
  setarea("Receiving from Modem");
  if (localsession(dorparm)) return std::string();
  if ((platform::fossilstatus(port()) & platform::kFossilStatusInput) == 0) return std::string();
  return std::string(1, static_cast<char>(platform::fossilreceive(port())));
}

int16_t modemsend(std::string_view text) {
  setarea("Sending to Modem");
  if (localsession(dorparm)) return -1;
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t left = text.size() - position;
    // The driver's count has 16 bits: 70000 bytes are offered as 65535 first, and what was not
    // accepted is offered again.
    const uint16_t n = static_cast<uint16_t>(left > 0xFFFF ? 0xFFFF : left);
    const uint16_t accepted = platform::fossilwriteblock(
        port(), reinterpret_cast<const uint8_t*>(text.data() + position), n);
    position += accepted;
    // The driver's buffer is full: wait for room instead of spinning.
    if (accepted == 0) platform::fossilwaitoutput(port(), 50);
  }
  return -1;
}

int16_t outputempty() {
  if (localsession(dorparm)) return -1;
  return (platform::fossilstatus(port()) & platform::kFossilStatusOutputEmpty) ? -1 : 0;
}

void holdoutput(bool hold) {
  if (!localsession(dorparm)) platform::fossilholdoutput(port(), hold);
}

void getcursor(int& row, int& col) {
  uint8_t r = 0, c = 0;
  platform::fossilgetcursor(r, c);
  row = r;
  col = c;
}

void setcursor(int row, int col) {
  platform::fossilsetcursor(static_cast<uint8_t>(row < 0 ? 0 : row),
                            static_cast<uint8_t>(col < 0 ? 0 : col));
}

void deinitfossil() { platform::fossildeinit(port()); }

// The carrier is checked before the buffer, so a lost carrier gives false even when nothing is
// left to send.
bool drainoutput() {
  for (;;) {
    dvslicewhenpresent();
    if (carrierok() != -1) return false;
    if (outputempty() == -1) return true;
    platform::fossilwaitoutput(port(), 50);
  }
}

void releasefossil() {
  // Done while the port is still open; deinitfossil ends the driver's hold on it.
  platform::fossilflowcontrol(port(), platform::kFossilFlowNone);
  deinitfossil();
}
