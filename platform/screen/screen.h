// platform/screen/: the sysop's screen and keyboard. It owns the cells (the
// model), the console interpreter, the ncurses renderer and its frame diff,
// the keyboard and its key map, and the terminal's capabilities. It may
// include platform/host/ only; cells.h is its bottom, model.h the state the
// files here share, and this header and keyboard.h the interfaces on top.
//
// The local text screen: 80 columns of cells (character byte and PC
// attribute) and a cursor, as video memory was. A console on top interprets
// the ANSI sequences the DOS console driver did; a renderer draws the cells on
// the user's terminal with ncurses, or nothing is drawn (headless).
//
// The number of rows is fixed when the screen is first used: the rows of the
// terminal on standard output, at least 25 and at most 50 (25 without a
// terminal). A later resize of the terminal changes only the view.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/cells.h"

namespace platform {

// Start the screen. With a terminal on standard output that the caller does
// not own (callerownsstdio false) the ncurses renderer is used; otherwise the
// screen is headless: cells are kept, nothing is drawn. Before this call the
// screen is headless too and keeps its cells; the renderer draws them.
// Returns empty, or, when this call finds the terminal unusable (a TERM that
// names no known type), why: the screen then stays headless for good.
std::string screenstart(bool callerownsstdio);
// Restore the terminal, leaving the last picture readable on it (its text rows
// are printed after ncurses ends). Call at every end of the program, also when
// screenstart() was never called: then, with a terminal on standard output,
// the text written so far is printed, so messages of an early end are seen.
void screenstop();
bool screenheadless();
// True when what the console shows reaches the sysop: the renderer runs, or
// the screen was never started and its text will be printed at the stop.
bool screenvisible();
// Someone sees the cells as they change: the renderer draws them, or a sysop
// watches them from elsewhere (screenwatch).
bool screenwatched();
// A sysop starts (true) or stops (false) watching the cells from elsewhere;
// the starts and stops are counted.
void screenwatch(bool on);

int screenrows();  // 25 or more
// Fix the number of rows before the screen starts (a watcher takes its
// node's); the cells are cleared.
void screensetrows(int rows);
int screencols();  // 80

cell screencell(int row, int col);   // 1-based; outside: a blank 07h cell
std::string screenrowtext(int row);  // the row's character bytes (80)

// DOS console output (int 21h function 02h, with an ANSI driver loaded).
void consoleout(std::string_view bytes);
// The console keeps to the top rows of the screen (a program that knows
// only so many rows writes there): it scrolls there and its cursor stays
// there; the rows below are for direct writes. 0 (the start): every row.
void consolesetrows(int rows);
// Clear the screen directly (attribute 07h), cursor home.
void screenclear();
// Direct video write at (row, column) from 1; attribute FFh keeps the cells'
// attributes. The cursor does not move. Clipped at the screen's edges.
void videowrite(std::string_view text, int row, int col, uint8_t attr);

// Cursor position, row and column from 0 (clamped to the screen).
void cursorget(int& row, int& col);
void cursorset(int row, int col);

// A rectangle of cells: rows top..bottom, columns left..right, from 1, inclusive.
struct screenrect {
  int top = 1, left = 1, bottom = 1, right = 1;
};
// The cells of a rectangle, row by row; area is the part that was on the screen.
struct savedcells {
  screenrect area;
  std::vector<cell> cells;
};
savedcells screensave(const screenrect& r);           // clipped to the screen
void screenrestore(const savedcells& saved);          // puts the cells back where they were
void screenpaint(const screenrect& r, uint8_t attr);  // attribute over a rectangle, characters kept
void screenfill(const screenrect& r, cell c);         // character and attribute over a rectangle

// The text cursor's look (cells.h); the renderer shows it, hidden also when
// the cursor is outside the view. screenreset() makes it normal again.
void setcursorshape(cursorshape s);
cursorshape getcursorshape();

// Draw what changed since the last flush (no-op when headless).
void screenflush();

// Back to the state before first use (tests): not started, blank cells,
// cursor home, console attribute 07h, no sequence pending; the given number
// of rows, or with 0 the rows are taken from the terminal again.
void screenreset(int rows = 25);

}  // namespace platform
