// The plain values the screen is made of, at the bottom of the screen side:
// the model, the screen and the keyboard interfaces all build on these.
#pragma once
#include <cstdint>

namespace platform {

// One character cell of video memory.
struct cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
};

// The text cursor's look, and its name in the screen dump and a watcher's frames.
enum class cursorshape { normal, insert, hidden };
inline const char* cursorshapename(cursorshape s) {
  switch (s) {
    case cursorshape::insert:
      return "insert";
    case cursorshape::hidden:
      return "hidden";
    default:
      return "normal";
  }
}

// A mouse button press at a cell.
struct mouseclick {
  int row = 0, col = 0;  // from 1
  bool left = false, right = false;
};

}  // namespace platform
