// Rectangles of cells and the cursor shape, on the headless screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/screen/screen.h"

using namespace platform;

namespace {

// Every cell's character and attribute, to compare whole screens.
std::string snapshot() {
  std::string s;
  for (int row = 1; row <= screenrows(); ++row)
    for (int col = 1; col <= screencols(); ++col) {
      s += static_cast<char>(screencell(row, col).ch);
      s += static_cast<char>(screencell(row, col).attr);
    }
  return s;
}

// A screen where every cell differs from its neighbours.
void pattern() {
  for (int row = 1; row <= screenrows(); ++row) {
    std::string text;
    for (int col = 1; col <= screencols(); ++col) text += static_cast<char>('A' + (row + col) % 26);
    videowrite(text, row, 1, static_cast<uint8_t>(row));
  }
}

class ScreenRectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screenreset(25);
    pattern();
  }
};

TEST_F(ScreenRectTest, FillThenRestoreGivesTheScreenBack) {
  const std::string before = snapshot();
  const savedcells saved = screensave({3, 10, 5, 20});
  EXPECT_EQ(saved.cells.size(), 3u * 11u);
  screenfill({3, 10, 5, 20}, cell{'#', 0x4E});
  for (int row = 2; row <= 6; ++row)
    for (int col = 9; col <= 21; ++col) {
      const bool inside = row >= 3 && row <= 5 && col >= 10 && col <= 20;
      const cell c = screencell(row, col);
      EXPECT_EQ(c.ch == '#' && c.attr == 0x4E, inside) << row << "," << col;
    }
  screenrestore(saved);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(ScreenRectTest, PaintKeepsTheCharacters) {
  const std::string row4 = screenrowtext(4);
  screenpaint({4, 79, 4, 80}, 0x08);  // a shadow at the right edge
  EXPECT_EQ(screenrowtext(4), row4);
  EXPECT_EQ(screencell(4, 78).attr, 4);
  EXPECT_EQ(screencell(4, 79).attr, 0x08);
  EXPECT_EQ(screencell(4, 80).attr, 0x08);
}

TEST_F(ScreenRectTest, RectanglesAreClippedToTheScreen) {
  struct rectcase {
    screenrect r;
    screenrect area;  // what was saved; empty when bottom < top
  } cases[] = {
      {{0, -5, 2, 3}, {1, 1, 2, 3}},         // over the top-left corner
      {{24, 78, 30, 90}, {24, 78, 25, 80}},  // over the bottom-right corner
      {{26, 1, 40, 80}, {1, 1, 0, 0}},       // below the screen
      {{5, 81, 6, 100}, {1, 1, 0, 0}},       // right of it
      {{7, 10, 6, 20}, {1, 1, 0, 0}},        // upside down
      {{-100, -100, 100, 100}, {1, 1, 25, 80}},
  };
  for (const auto& c : cases) {
    screenreset(25);
    pattern();
    const std::string before = snapshot();
    const savedcells saved = screensave(c.r);
    const std::string where = std::to_string(c.r.top) + "," + std::to_string(c.r.left);
    EXPECT_EQ(saved.area.top, c.area.top) << where;
    EXPECT_EQ(saved.area.left, c.area.left) << where;
    EXPECT_EQ(saved.area.bottom, c.area.bottom) << where;
    EXPECT_EQ(saved.area.right, c.area.right) << where;
    const int n = c.area.bottom < c.area.top
                      ? 0
                      : (c.area.bottom - c.area.top + 1) * (c.area.right - c.area.left + 1);
    EXPECT_EQ(saved.cells.size(), static_cast<size_t>(n)) << where;
    // Filling paints exactly the clipped area; restoring undoes it.
    screenfill(c.r, cell{'.', 0x70});
    int changed = 0;
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col) changed += screencell(row, col).attr == 0x70;
    EXPECT_EQ(changed, n) << where;
    screenrestore(saved);
    EXPECT_EQ(snapshot(), before) << where;
  }
}

TEST_F(ScreenRectTest, ASaveWithTooFewCellsRestoresOnlyWholeRows) {
  savedcells saved = screensave({2, 1, 4, 80});
  screenfill({1, 1, 25, 80}, cell{' ', 0x07});
  saved.cells.resize(80 + 40);  // one row and a half
  screenrestore(saved);
  EXPECT_EQ(screencell(2, 80).ch, 'A' + (2 + 80) % 26);
  EXPECT_EQ(screencell(3, 1).ch, ' ');
  screenrestore(savedcells{{1, 1, 25, 80}, {}});  // nothing at all: nothing changes
  EXPECT_EQ(screencell(1, 1).ch, ' ');
}

TEST(ScreenCursor, ShapeIsKeptAndResetToNormal) {
  screenreset(25);
  EXPECT_EQ(getcursorshape(), cursorshape::normal);
  setcursorshape(cursorshape::insert);
  EXPECT_EQ(getcursorshape(), cursorshape::insert);
  setcursorshape(cursorshape::hidden);
  consoleout("text\r\n\x1b[2J");  // the console leaves it alone
  EXPECT_EQ(getcursorshape(), cursorshape::hidden);
  screenreset(25);
  EXPECT_EQ(getcursorshape(), cursorshape::normal);
}

}  // namespace
