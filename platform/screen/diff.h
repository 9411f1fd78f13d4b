// What the renderer must draw: the cells that changed between the frame drawn
// last and the frame now, as runs along the rows. Pure, so a test can call it.
#pragma once
#include <vector>

#include "platform/screen/model.h"

namespace platform {

// Changed cells side by side on one row of the view (row and column from 0).
struct cellrun {
  int row = 0, col = 0;
  std::vector<cell> cells;
};

// The changes of frame rows offset and on (view row = frame row - offset),
// columns below cols, and drawn becomes the frame. Without a valid drawn
// frame at this offset every cell is a change.
std::vector<cellrun> framechanges(const framebuffer& f, drawnframe& drawn, int offset, int cols);

}  // namespace platform
