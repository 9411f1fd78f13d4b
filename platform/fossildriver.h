// A revision-5 FOSSIL driver, reached by function rather than interrupt 14h.
// Each port index maps to a backend through the site settings ([ports]).
#pragma once
#include <cstdint>

namespace platform {

constexpr uint16_t kFossilSignature = 0x1954;

// 04h initialise: returns AX (1954h when a driver answered); revision gets BH.
uint16_t fossilinit(int port, uint8_t& revision);
// 05h deinitialise: release the port.
void fossildeinit(int port);
// 00h set line parameters.
void fossilsetline(int port, uint8_t parms);
// 02h receive character, waiting.
uint8_t fossilreceive(int port);
// 03h request status: AH in the high byte, AL in the low byte.
//   AL 80h carrier detect; AH 01h input available; AH 40h output buffer empty.
uint16_t fossilstatus(int port);
// 09h purge output, 0Ah purge input.
void fossilpurgeout(int port);
void fossilpurgein(int port);
// 0Fh flow control: 02h CTS/RTS, 01h XON/XOFF, 00h none.
void fossilflowcontrol(int port, uint8_t mode);
// 11h set / 12h read cursor position, row and column from 0.
void fossilsetcursor(uint8_t row, uint8_t col);
void fossilgetcursor(uint8_t& row, uint8_t& col);
// 19h write block, no wait: returns the number of bytes accepted.
uint16_t fossilwriteblock(int port, const uint8_t* data, uint16_t count);

// Descriptors the wait loop watches for this port: input (-1 none), and
// whether output is pending (then the output descriptor is watched too).
struct fossilwatch {
  int infd = -1;
  int outfd = -1;
  bool outputpending = false;
  bool inputready = false;  // received bytes already wait in the driver: do not block
};
fossilwatch fossilwatchfds();
// Move bytes between the driver's buffers and the line (after a wait).
void fossilservice();
// Block up to ms until the port's pending output can move (or the line is
// gone), then move it. Received bytes do not end the wait: a sender waiting
// for room must not spin while the caller types ahead.
void fossilwaitoutput(int port, int ms);

}  // namespace platform
