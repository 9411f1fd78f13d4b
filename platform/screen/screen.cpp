/*
 * Keeps the one screen in memory, as cells and a cursor, and lets a program write, save, repaint
 * and scroll it whether or not a terminal is attached. Drawing calls change only the cells;
 * screenflush() passes them to the ncurses renderer when that runs. Everything reaches the state
 * through thescreen(), which settles the number of rows on first use. screenstart() tries to put
 * the screen on the terminal, and screenstop() ends that and leaves the text behind as plain
 * output.
 */
#include "platform/screen/screen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/host/cp437.h"
#include "platform/host/hostenv.h"
#include "platform/screen/model.h"

namespace platform {

namespace {

screenstate instance;

// An end that skips screenstop() still gives the terminal back. Defined after
// the state it uses, so it runs before that is destroyed.
struct rendererguard {
  ~rendererguard() { rendererstop(); }
} guard;

// Rows of the terminal on standard output, 0 without one.
int terminalrows() {
  if (!isatty(STDOUT_FILENO)) return 0;
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return 0;
  return ws.ws_row;
}

// A missing terminal (0) gives 25 rows, one of 30 gives 30, and one of 60 gives 50, the most the
// cell array can hold.
void setrows(int rows) { instance.frame.rows = std::clamp(rows, kScreenMinRows, kScreenMaxRows); }

// The part of r on the screen, from 0; false when nothing is left.
bool cliprect(const screenrect& r, int& top, int& left, int& bottom, int& right) {
  // Callers count from 1 with both ends included; the results count from 0, also inclusive. On 25
  // rows, {0, 0, 99, 99} becomes rows 0..24 and columns 0..79.
  top = std::max(r.top, 1) - 1;
  left = std::max(r.left, 1) - 1;
  bottom = std::min(r.bottom, frame().rows) - 1;
  right = std::min(r.right, kScreenCols) - 1;
  return top <= bottom && left <= right;
}

void writeout(const std::string& text) {
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

screenstate& thescreen() {
  // Zero rows marks a state not used yet, so the terminal is measured once and a later resize does
  // not change the model.
  if (instance.frame.rows == 0) setrows(terminalrows());
  return instance;
}

framebuffer& frame() { return thescreen().frame; }

cell& cellat(int row, int col) { return rowcells(frame(), row)[col]; }

// Only the columns are clipped; the row must already be in range.
void fillrow(int row, int col0, int col1, cell c) {
  col0 = std::max(col0, 0);
  col1 = std::min(col1, kScreenCols - 1);
  if (col0 > col1) return;
  fillcells(rowcells(frame(), row) + col0, col1 - col0 + 1, c);
}

void scrollup(uint8_t attr) {
  framebuffer& f = frame();
  // Taken before top moves, because the storage of the row scrolled out becomes the new bottom
  // row. With 25 rows and top at 24, top wraps to 0 and stored row 24 is blanked.
  cell* const oldtop = rowcells(f, 0);
  if (++f.top == f.rows) f.top = 0;
  fillcells(oldtop, kScreenCols, cell{' ', attr});  // now the bottom row
}

void scrollarea(int bottom, uint8_t attr) {
  framebuffer& f = frame();
  if (bottom >= f.rows) {
    scrollup(attr);
    return;
  }
  // The rows from bottom on must stay put, so the ring cannot be turned and cells are copied
  // instead. Going downwards reads each row before it is overwritten.
  for (int row = 0; row + 1 < bottom; ++row)
    std::memcpy(static_cast<void*>(rowcells(f, row)), rowcells(f, row + 1),
                sizeof(cell) * kScreenCols);
  fillcells(rowcells(f, bottom - 1), kScreenCols, cell{' ', attr});
}

void consolesetrows(int rows) {
  framebuffer& f = frame();
  f.consolerows = rows;
  // A cursor below the new limit moves up to its last row: with 24 console rows it is at most 23.
  f.row = std::min(f.row, consolebottom(f) - 1);
}

std::string screentranscript(int upto, bool cursorend) {
  const framebuffer& f = frame();
  std::string out;
  for (int row = 0; row < upto && row < f.rows; ++row) {
    int end = kScreenCols;
    // Trimming goes on leftwards from the cursor, so a prompt "C> " with the cursor at column 3
    // comes out as "C>".
    if (cursorend && row == upto - 1) end = f.col;
    while (end > 0 && (cellat(row, end - 1).ch == ' ' || cellat(row, end - 1).ch == 0)) --end;
    for (int col = 0; col < end; ++col) appendutf8(out, cp437unicode(cellat(row, col).ch));
    out += '\n';
  }
  return out;
}

std::string screenstart(bool callerownsstdio) {
  // Set even when nothing will be drawn, since it also keeps screenstop() from printing the text
  // of a headless run.
  thescreen().started = true;
  if (callerownsstdio || rendererrunning() || instance.refused || !isatty(STDOUT_FILENO))
    return std::string();
  if (rendererstart()) return std::string();
  // The reason is returned only for the first failure; later calls stop at the test above and
  // return an empty string.
  instance.refused = true;
  const std::string term = hostenv("TERM");
  if (term.empty()) return "TERM is not set";
  return "the terminal type \"" + term + "\" (TERM) is not known here";
}

void screenstop() {
  if (instance.stopped) return;
  instance.stopped = true;
  if (rendererrunning()) {
    rendererflush();
    rendererstop();
    // The terminal's own screen is back: show the last picture there.
    int last = frame().rows;
    // Blank rows are dropped only below the cursor's row. The explicit length 2 keeps the NUL in
    // the search set, so cells holding 0 count as blank too.
    while (last > frame().row + 1 &&
           screenrowtext(last).find_first_not_of(std::string(" \0", 2)) == std::string::npos)
      --last;
    writeout(screentranscript(last, false));
  } else if (!instance.started && isatty(STDOUT_FILENO)) {
    // Ended before it knew where the caller is: the sysop ran it by hand.
    if (frame().row > 0 || frame().col > 0) writeout(screentranscript(frame().row + 1, true));
  }
}

bool screenheadless() { return !rendererrunning(); }

// Before screenstart(), text counts as visible on a terminal because screenstop() would print it
// there.
bool screenvisible() { return rendererrunning() || (!instance.started && isatty(STDOUT_FILENO)); }

namespace {
// A count, so several watchers can overlap. It lies outside the screen state, and screenreset()
// leaves it alone.
int watchers = 0;
}  // namespace

bool screenwatched() { return rendererrunning() || watchers > 0; }

void screenwatch(bool on) {
  if (on)
    ++watchers;
  else if (watchers > 0)
    --watchers;
}

int screenrows() { return frame().rows; }

void screensetrows(int rows) {
  setrows(rows);
  screenclear();
}
int screencols() { return kScreenCols; }

cell screencell(int row, int col) {
  if (row < 1 || row > frame().rows || col < 1 || col > kScreenCols) return cell{};
  return cellat(row - 1, col - 1);
}

// Gives 80 raw PC characters, not UTF-8, with blanks and NULs kept; a row off the screen gives an
// empty string.
std::string screenrowtext(int row) {
  std::string text;
  if (row < 1 || row > frame().rows) return text;
  for (int col = 0; col < kScreenCols; ++col) text += static_cast<char>(cellat(row - 1, col).ch);
  return text;
}

// The cursor shape and the console's row limit stay as they were.
void screenclear() {
  framebuffer& f = frame();
  fillcells(f.cells.data(), f.rows * kScreenCols, cell{' ', 0x07});
  f.row = 0;
  f.col = 0;
}

void videowrite(std::string_view text, int row, int col, uint8_t attr) {
  if (row < 1 || row > frame().rows) return;
  for (size_t i = 0; i < text.size(); ++i) {
    // Text is clipped at both edges and does not wrap: "abcd" at column -1 puts "cd" in columns 1
    // and 2.
    const long c = static_cast<long>(col) + static_cast<long>(i);
    if (c < 1) continue;
    if (c > kScreenCols) break;
    cell& target = cellat(row - 1, static_cast<int>(c) - 1);
    target.ch = static_cast<uint8_t>(text[i]);
    // 0xFF is a marker for keeping the cell's attribute, so it cannot be written as one.
    if (attr != 0xFF) target.attr = attr;
  }
}

savedcells screensave(const screenrect& r) {
  savedcells saved;
  int top, left, bottom, right;
  if (!cliprect(r, top, left, bottom, right)) {
    saved.area = screenrect{1, 1, 0, 0};  // empty
    return saved;
  }
  // The clipped area is stored, so its width matches the cells saved and screenrestore() can index
  // by it.
  saved.area = screenrect{top + 1, left + 1, bottom + 1, right + 1};
  for (int row = top; row <= bottom; ++row) {
    const cell* const cells = rowcells(frame(), row);
    saved.cells.insert(saved.cells.end(), cells + left, cells + right + 1);
  }
  return saved;
}

void screenrestore(const savedcells& saved) {
  int top, left, bottom, right;
  if (!cliprect(saved.area, top, left, bottom, right)) return;
  // Row by row as saved, so a save from a larger screen still lands in place.
  const int width = saved.area.right - saved.area.left + 1;
  for (int row = top; row <= bottom; ++row) {
    // The index follows the saved width: for an area from row 3, column 5 that is 20 wide, screen
    // row 4 starts at cell 20.
    const size_t first = static_cast<size_t>(row - (saved.area.top - 1)) * width +
                         static_cast<size_t>(left - (saved.area.left - 1));
    const size_t n = static_cast<size_t>(right - left + 1);
    if (first + n > saved.cells.size()) return;  // not a whole save
    std::copy_n(saved.cells.begin() + static_cast<std::ptrdiff_t>(first), n,
                rowcells(frame(), row) + left);
  }
}

void screenpaint(const screenrect& r, uint8_t attr) {
  int top, left, bottom, right;
  if (!cliprect(r, top, left, bottom, right)) return;
  for (int row = top; row <= bottom; ++row) {
    cell* const cells = rowcells(frame(), row);
    for (int col = left; col <= right; ++col) cells[col].attr = attr;
  }
}

void screenfill(const screenrect& r, cell c) {
  int top, left, bottom, right;
  if (!cliprect(r, top, left, bottom, right)) return;
  for (int row = top; row <= bottom; ++row) fillrow(row, left, right, c);
}

void setcursorshape(cursorshape s) { frame().shape = s; }
cursorshape getcursorshape() { return frame().shape; }

// Counts from 0, unlike videowrite() and the rectangles, which count from 1.
void cursorget(int& row, int& col) {
  row = frame().row;
  col = frame().col;
}

void cursorset(int row, int col) {
  framebuffer& f = frame();
  // Limited by the whole screen, not by the console's rows.
  f.row = std::clamp(row, 0, f.rows - 1);
  f.col = std::clamp(col, 0, kScreenCols - 1);
}

void screenflush() {
  if (rendererrunning()) rendererflush();
}

void screenreset(int rows) {
  // Must come first: the assignment below overwrites the pointer to the terminal session, and
  // ncurses could then no longer be ended.
  rendererstop();
  instance = screenstate{};
  // With 0 the rows stay unset until screenclear() calls frame(), which measures the terminal.
  if (rows != 0) setrows(rows);
  screenclear();
}

}  // namespace platform
