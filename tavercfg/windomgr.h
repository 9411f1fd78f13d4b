// Framed text windows, numbered 1 to 10, each giving back the screen under
// it when it closes.
#pragma once
#include <cstdint>

#include "platform/screen/screen.h"

constexpr int kMaxWindows = 10;

// Open a window: number 0 takes the next level as its number; a number
// above the next level raises the level to it. The rectangle is cleared in
// the attribute and, when the attribute is not 0, framed with a double line
// in it. Returns the window's number, 0 when the level would leave 1..10
// (nothing is done then).
int windowopen(int number, const platform::screenrect& r, uint8_t attr);
// Close the window: what was under it comes back and the level goes down.
// Nothing happens when no window is open or the number was never opened.
void windowclose(int number);
// The number of the highest open level (0: none).
int windowlevel();
