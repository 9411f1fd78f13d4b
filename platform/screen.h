// The local text screen: 80 columns of cells (character byte and PC
// attribute) and a cursor, as video memory was. A console on top interprets
// the ANSI sequences the DOS console driver did; a renderer draws the cells on
// the user's terminal with ncurses, or nothing is drawn (headless).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
};

// Start the screen. With a terminal on standard output that the caller does
// not own (callerownsstdio false) the ncurses renderer is used; otherwise the
// screen is headless: cells are kept, nothing is drawn.
void screenstart(bool callerownsstdio);
// Restore the terminal, leaving the last picture readable on it.
void screenstop();
bool screenheadless();

int screenrows();  // 25 or more
int screencols();  // 80

cell screencell(int row, int col);      // 1-based
std::string screenrowtext(int row);     // the row's character bytes

// DOS console output (int 21h function 02h, with an ANSI driver loaded).
void consoleout(std::string_view bytes);
// Clear the screen directly (attribute 07h), cursor home.
void screenclear();
// Direct video write at (row, column) from 1; attribute FFh keeps the cells'
// attributes. The cursor does not move.
void videowrite(std::string_view text, int row, int col, uint8_t attr);

// Cursor position, row and column from 0.
void cursorget(int& row, int& col);
void cursorset(int row, int col);

// Draw what changed since the last flush (no-op when headless).
void screenflush();

}  // namespace platform
