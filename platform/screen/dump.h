// A copy of the screen's cells for tests that drive a full-screen program on
// a pseudo-terminal: when the environment variable TX_SCREENDUMP names a
// file, each call replaces that file with one header line
//   "rows R cursor ROW COL shape SHAPE keys N\n"   (cursor from 1)
// followed by R x 80 cells of two bytes (character, attribute). Without the
// variable nothing happens.
#pragma once

namespace platform {

// keys: how many keys the program has read so far, so a test knows which of
// its keys the picture answers.
void screendump(long keys);

}  // namespace platform
