/*
 * Sizes the watchers' screen for a door, redraws the status row beneath it and translates sysop
 * keys. The sizing call has to come first, because it stores the row count and extra minutes that
 * each status update reads.
 */
#include "tavernix/runner/doorscreen.h"

#include <algorithm>

#include "platform/screen/screen.h"
#include "platform/watch/nodeserver.h"
#include "tavernix/lastfile/lastfile_common.h"
#include "tavernix/session.h"
#include "tavernix/statusline.h"

namespace {

// The menu's first status line, under the door's rows: a door of the usual
// 24 rows fills the watchers' 25, as the menu did.
constexpr int kStatusRows = 1;
constexpr int kMostScreenRows = 50;
constexpr uint8_t kBlackOnGrey = 0x70;
constexpr char kBiosExtended = '\0';
constexpr char kScanF8 = 66;

int doorrows = 24;
int beyondminutes = 0;

std::string padded(std::string s) {
  // The resize fills a short text with blanks and cuts a long one, so nothing of an earlier,
  // longer status stays on the row.
  s.resize(static_cast<std::size_t>(platform::screencols()), ' ');
  return s;
}

}  // namespace

void doorscreen(int rows, int beyond) {
  beyondminutes = beyond;
  // One row is kept for the status line: a request for 60 rows gives the door 49 and the screen
  // 50.
  doorrows = std::min(rows, kMostScreenRows - kStatusRows);
  platform::screensetrows(doorrows + kStatusRows);
  platform::consolesetrows(doorrows);
}

void doorstatus() {
  const int16_t door = dorparm.timeleft;
  // The total is put into the shared record only while the status is drawn, then the door's own
  // minutes are restored. With 10 left and 30 beyond, 40 is shown and 10 remains in the record.
  dorparm.timeleft = saturate16(static_cast<long long>(door) + beyondminutes);
  platform::watchminutes(dorparm.timeleft);
  platform::videowrite(padded(firststatusline()), doorrows + 1, 1, kBlackOnGrey);
  dorparm.timeleft = door;
}

std::string doorkeybytes(const std::string& key) {
  if (key.size() == 1) return key;
  if (key.size() != 2 || key[0] != kBiosExtended) return std::string();
  switch (key[1]) {
    case 72:
      return "\x1b[A";  // Up
    case 80:
      return "\x1b[B";  // Down
    case 77:
      return "\x1b[C";  // Right
    case 75:
      return "\x1b[D";  // Left
    case 71:
      return "\x1b[H";  // Home
    case 83:
      return "\x7f";  // Del
    default:
      return std::string();
  }
}

bool doorendkey(const std::string& key) {
  return key.size() == 2 && key[0] == kBiosExtended && key[1] == kScanF8;
}
