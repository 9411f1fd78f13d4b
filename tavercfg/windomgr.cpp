/*
 * Keeps the screen cells under each window in a slot chosen by its number, and puts them back when
 * that number closes. One level count is shared by all windows. Overlapping windows must close
 * newest first, or an older picture is painted over a newer window.
 */
#include "tavercfg/windomgr.h"

#include <array>

#include "tavercfg/screenops.h"

namespace {

struct windowslot {
  bool open = false;
  platform::savedcells under;
};

std::array<windowslot, kMaxWindows + 1> windows;  // numbers 1..10
int level = 0;

}  // namespace

int windowopen(int number, const platform::screenrect& r, uint8_t attr) {
  int newlevel = level + 1;
  if (number > newlevel) newlevel = number;
  if (newlevel <= 0 || newlevel > kMaxWindows || number < 0) return 0;
  if (number == 0) number = newlevel;
  level = newlevel;
  windowslot& w = windows[static_cast<std::size_t>(number)];
  // Saved before the clear, or blanks would come back.
  w.under = platform::screensave(r);
  w.open = true;
  clearrect(r.top, r.left, r.bottom, r.right, attr);
  if (attr != 0) drawframe(r.top, r.left, r.bottom, r.right, attr);
  return number;
}

void windowclose(int number) {
  if (level <= 0 || level > kMaxWindows || number < 1 || number > kMaxWindows) return;
  windowslot& w = windows[static_cast<std::size_t>(number)];
  if (!w.open) return;
  platform::screenrestore(w.under);
  w = windowslot{};
  --level;
}

int windowlevel() { return level; }
