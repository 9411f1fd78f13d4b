// The screen routines the windows, menus and editors draw with: text at a
// place, filled, cleared and painted rectangles, frames. Rows and columns
// from 1; an attribute of -1 keeps the cells' attributes.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/screen/screen.h"

// Frame characters, double line.
constexpr uint8_t kFrameTopLeft = 201, kFrameTopRight = 187, kFrameBottomLeft = 200,
                  kFrameBottomRight = 188, kFrameHorizontal = 205, kFrameVertical = 186;
constexpr uint8_t kShadowAttr = 8;

// The rectangle rows r1..r2, columns c1..c2.
platform::screenrect rectof(int r1, int c1, int r2, int c2);
void printat(std::string_view text, int row, int col, int attr);
// Rows r1..r2, columns c1..c2 (inclusive) filled with one character.
void fillrect(int r1, int c1, int r2, int c2, uint8_t ch, int attr);
void clearrect(int r1, int c1, int r2, int c2, int attr);
void paintrect(int r1, int c1, int r2, int c2, int attr);
// A double-line frame on the rectangle's edge.
void drawframe(int r1, int c1, int r2, int c2, int attr);
// A line: the left character, n middle ones, the right one.
std::string edgeline(uint8_t left, uint8_t middle, int n, uint8_t right);
// Put the cursor at (row, column), from 1.
void cursorat(int row, int col);
// The cursor's row and column, from 1.
void cursornow(int& row, int& col);
