/*
 * Checks vidwrite and videoinfo against the in-memory screen cells. The writing tests clear the
 * screen first, because the screen is shared state and they rely on its cleared attribute or
 * cursor.
 */
#include <gtest/gtest.h>

#include "common/helpers.h"
#include "platform/screen/screen.h"

TEST(Video, VidwriteAtTheBottomRight) {
  platform::screenclear();
  vidwrite(" 42 ", 25, 77, 0x7F);
  // Cell 1996 from 0 is row 25, column 77.
  EXPECT_EQ(platform::screencell(25, 77).ch, ' ');
  EXPECT_EQ(platform::screencell(25, 78).ch, '4');
  EXPECT_EQ(platform::screencell(25, 79).ch, '2');
  EXPECT_EQ(platform::screencell(25, 80).attr, 0x7F);
  // The cell left of the text keeps the cleared attribute.
  EXPECT_EQ(platform::screencell(25, 76).attr, 0x07);
  int row = -1, col = -1;
  platform::cursorget(row, col);
  // The cursor counts from 0, unlike cells, and vidwrite does not move it.
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 0);
}

TEST(Video, AttributeFFKeepsTheCells) {
  platform::screenclear();
  vidwrite("ab", 3, 10, 0x1E);
  vidwrite("XY", 3, 10, 0xFF);
  EXPECT_EQ(platform::screencell(3, 10).ch, 'X');
  EXPECT_EQ(platform::screencell(3, 10).attr, 0x1E);
  EXPECT_EQ(platform::screencell(3, 11).ch, 'Y');
  EXPECT_EQ(platform::screencell(3, 11).attr, 0x1E);
}

TEST(Video, Videoinfo) {
  const videoinfodata v = videoinfo();
  EXPECT_EQ(v.mode, 3);
  EXPECT_EQ(v.page, 0);
  EXPECT_EQ(v.cols, 80);
  EXPECT_EQ(v.rows, platform::screenrows());
  EXPECT_GE(v.rows, 25);
  // Two bytes per cell: 25 rows give 4000.
  EXPECT_EQ(v.regensize, v.rows * 80 * 2);
}
