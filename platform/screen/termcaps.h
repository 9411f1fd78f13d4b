// What the user's terminal offers a full-screen program: its size and
// whether it shows colours.
#pragma once

namespace platform {

// Rows and columns of the terminal on standard output; false without one.
bool terminalsize(int& rows, int& cols);
// True when the screen's renderer runs on a terminal that shows colours.
bool screencolours();

}  // namespace platform
