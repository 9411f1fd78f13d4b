/*
 * Draws text, filled areas and frames for the editor's windows and menus, and moves the cursor.
 * Frames are composed from single text writes, while fills and repaints go to the platform's
 * rectangle calls where they can.
 */
#include "tavercfg/screenops.h"

#include <string>

#include "common/helpers.h"

platform::screenrect rectof(int r1, int c1, int r2, int c2) {
  platform::screenrect r;
  r.top = r1;
  r.left = c1;
  r.bottom = r2;
  r.right = c2;
  return r;
}

void printat(std::string_view text, int row, int col, int attr) { vidwrite(text, row, col, attr); }

void fillrect(int r1, int c1, int r2, int c2, uint8_t ch, int attr) {
  // A cell for screenfill must carry an attribute, so a fill that keeps the old ones is written as
  // text, row by row. Columns that run backwards give an empty line.
  if (attr < 0) {
    const std::string line(static_cast<std::size_t>(c2 >= c1 ? c2 - c1 + 1 : 0),
                           static_cast<char>(ch));
    for (int r = r1; r <= r2; ++r) vidwrite(line, r, c1, 0xFF);
    return;
  }
  platform::cell c;
  c.ch = ch;
  c.attr = static_cast<uint8_t>(attr);
  platform::screenfill(rectof(r1, c1, r2, c2), c);
}

void clearrect(int r1, int c1, int r2, int c2, int attr) { fillrect(r1, c1, r2, c2, ' ', attr); }

void paintrect(int r1, int c1, int r2, int c2, int attr) {
  platform::screenpaint(rectof(r1, c1, r2, c2), static_cast<uint8_t>(attr & 0xFF));
}

std::string edgeline(uint8_t left, uint8_t middle, int n, uint8_t right) {
  std::string s(1, static_cast<char>(left));
  s.append(static_cast<std::size_t>(n > 0 ? n : 0), static_cast<char>(middle));
  s += static_cast<char>(right);
  return s;
}

void drawframe(int r1, int c1, int r2, int c2, int attr) {
  // The columns strictly between the corners: 10 to 20 leaves 9. Adjacent columns leave 0, and
  // edgeline treats a negative count as 0.
  const int inner = c2 - c1 - 1;
  printat(edgeline(kFrameTopLeft, kFrameHorizontal, inner, kFrameTopRight), r1, c1, attr);
  const std::string side(1, static_cast<char>(kFrameVertical));
  for (int r = r1 + 1; r < r2; ++r) {
    printat(side, r, c1, attr);
    printat(side, r, c2, attr);
  }
  printat(edgeline(kFrameBottomLeft, kFrameHorizontal, inner, kFrameBottomRight), r2, c1, attr);
}

// The platform counts from 0, so 1 comes off here and cursornow adds it back.
void cursorat(int row, int col) { platform::cursorset(row - 1, col - 1); }

void cursornow(int& row, int& col) {
  platform::cursorget(row, col);
  ++row;
  ++col;
}
