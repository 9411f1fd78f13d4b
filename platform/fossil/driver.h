// platform/fossil/: the caller's line. It owns the FOSSIL driver, its
// backends (standard I/O, an inherited or listening socket, a serial line),
// the telnet layer and the check of a handed-over descriptor. It may include
// platform/host/ (settings, the character set) and platform/screen/ (the
// local keyboard, for giving up a wait for a caller); nothing includes it from
// below.
//
// A revision-5 FOSSIL driver, reached by function rather than interrupt 14h.
// Each port index maps to a backend through the site settings ([ports]).
#pragma once
#include <cstdint>
#include <string>

namespace platform {

struct portsetting;

constexpr uint16_t kFossilSignature = 0x1954;

// Port index of a local session: the caller sits at the sysop's keyboard, no
// line is opened and the driver answers without a backend.
constexpr int kFossilLocalPort = 255;

// Status word of function 03h: AH in the high byte, AL in the low byte.
constexpr uint16_t kFossilStatusAlways = 0x0008;       // AL 08h: always set by a FOSSIL
constexpr uint16_t kFossilStatusCarrier = 0x0080;      // AL 80h: carrier detect
constexpr uint16_t kFossilStatusInput = 0x0100;        // AH 01h: received data waiting
constexpr uint16_t kFossilStatusOutputRoom = 0x2000;   // AH 20h: room in the output buffer
constexpr uint16_t kFossilStatusOutputEmpty = 0x4000;  // AH 40h: output buffer empty

// Modes of function 0Fh (flow control); the two bits may be combined.
constexpr uint8_t kFossilFlowNone = 0x00;
constexpr uint8_t kFossilFlowXonXoff = 0x01;
constexpr uint8_t kFossilFlowCtsRts = 0x02;

// Line-parameter byte of function 00h: rate in bits 7-5, parity in bits 4-3,
// stop bits in bit 2, data bits less five in bits 1-0.
constexpr uint8_t kFossilRateMask = 0xE0;
constexpr uint8_t kFossilRate19200 = 0x00;  // also every rate the other codes do not name
constexpr uint8_t kFossilRate38400 = 0x20;
constexpr uint8_t kFossilRate300 = 0x40;
constexpr uint8_t kFossilRate600 = 0x60;
constexpr uint8_t kFossilRate1200 = 0x80;
constexpr uint8_t kFossilRate2400 = 0xA0;
constexpr uint8_t kFossilRate4800 = 0xC0;
constexpr uint8_t kFossilRate9600 = 0xE0;
constexpr uint8_t kFossilParityMask = 0x18;
constexpr uint8_t kFossilParityNone = 0x00;
constexpr uint8_t kFossilParityOdd = 0x08;
constexpr uint8_t kFossilParityEven = 0x18;
constexpr uint8_t kFossilTwoStopBits = 0x04;
constexpr uint8_t kFossilDataBitsMask = 0x03;
constexpr uint8_t kFossilDataBits5 = 0x00;
constexpr uint8_t kFossilDataBits6 = 0x01;
constexpr uint8_t kFossilDataBits7 = 0x02;
constexpr uint8_t kFossilDataBits8 = 0x03;

// SIGHUP and SIGTERM (the BBS ending the node) are caught while a port is
// open and end the call as a lost carrier. From this call on they are caught
// for the whole run, whatever was inherited, so that a session without a
// line (local, one-shot) sees them too.
void fossilcatchhangups();
// SIGHUP or SIGTERM came while they were caught: the caller is gone.
bool fossilhangupsignalled();

// 04h initialise: returns AX (1954h when a driver answered); revision gets BH.
uint16_t fossilinit(int port, uint8_t& revision);
// The same with the backend given rather than read from the settings: the
// door runner opens a local session's terminal this way.
uint16_t fossilinitwith(int port, const portsetting& s, uint8_t& revision);
// Why the last 04h initialise answered no driver: the port's settings line,
// the device or address and the system's reason. Empty after a success.
std::string fossilfailure();
// 05h deinitialise: release the port.
void fossildeinit(int port);
// 00h set line parameters.
void fossilsetline(int port, uint8_t parms);
// 02h receive character, waiting.
uint8_t fossilreceive(int port);
// 18h read block, no wait: up to count received bytes; returns how many.
uint16_t fossilreadblock(int port, uint8_t* data, uint16_t count);
// 03h request status: the kFossilStatus bits above.
uint16_t fossilstatus(int port);
// 09h purge output, 0Ah purge input.
void fossilpurgeout(int port);
void fossilpurgein(int port);
// 0Fh flow control: a kFossilFlow mode.
void fossilflowcontrol(int port, uint8_t mode);
// 11h set / 12h read cursor position, row and column from 0.
void fossilsetcursor(uint8_t row, uint8_t col);
void fossilgetcursor(uint8_t& row, uint8_t& col);
// 19h write block, no wait: returns the number of bytes accepted (a part of
// a long block, 0 when the buffer is full). A block taken whole is sent at
// once, as far as the line takes it; the parts of a longer one wait for the
// rest of it (offer it again at once) until the buffer is full, and what is
// left goes out before every wait (fossilwatchfds, 02h, waitoutput).
uint16_t fossilwriteblock(int port, const uint8_t* data, uint16_t count);
// While held, a block taken whole waits in the buffer as the parts of a long
// one do (a screenful written line by line leaves in a few large sends);
// releasing the hold sends what waits.
void fossilholdoutput(int port, bool hold);

// Descriptors the wait loop watches for this port: input (-1 none), output
// (for room when output is pending, else for its hang-up or error). Sends
// what is queued first, as far as the line takes it.
struct fossilwatch {
  int infd = -1;
  int outfd = -1;
  bool outputpending = false;
  bool inputready = false;     // received bytes (or a hang-up) wait in the driver: do not block
  bool carrierpolled = false;  // carrier is a modem signal no descriptor reports: look often
};
fossilwatch fossilwatchfds();
// The caller's numeric network address (IPv4 or IPv6) while the line is
// up, as its open found it; "" when it is no network socket.
std::string fossilcalleraddress();
// Move bytes between the driver's buffers and the line and check carrier
// (after a wait). Function 03h and 02h answer from this look while it is
// fresh, so a pass of a polling loop after a wait makes no system call more.
void fossilservice();
// Block up to ms until the port's pending output can move (or the line is
// gone), then move it. Received bytes do not end the wait: a sender waiting
// for room must not spin while the caller types ahead.
void fossilwaitoutput(int port, int ms);

}  // namespace platform
