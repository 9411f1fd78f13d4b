// Inside the screen: the one screen state shared by the cells (screen.cpp),
// the console interpreter (console.cpp) and the renderer (renderer.cpp), all
// reached through thescreen().
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/screen/cells.h"

namespace platform {

constexpr int kScreenCols = 80;
constexpr int kScreenMinRows = 25;
constexpr int kScreenMaxRows = 50;

// The rows form a ring, so a scroll moves where the top row is instead of
// every cell: screen row r is stored as row (top + r) mod rows of cells.
struct framebuffer {
  int rows = 0;  // 0 until first use
  std::array<cell, kScreenCols * kScreenMaxRows> cells{};
  int top = 0;           // where screen row 0 is stored
  int row = 0, col = 0;  // cursor, from 0
  bool beep = false;     // a BEL was written, not yet sounded
  cursorshape shape = cursorshape::normal;
  int consolerows = 0;  // rows the console keeps to (consolesetrows); 0: all
};

// The rows the console writes, scrolls and moves its cursor in.
inline int consolebottom(const framebuffer& f) {
  return f.consolerows > 0 && f.consolerows < f.rows ? f.consolerows : f.rows;
}

// The 80 cells of a screen row (from 0, in range).
inline cell* rowcells(framebuffer& f, int row) {
  int stored = f.top + row;
  if (stored >= f.rows) stored -= f.rows;
  return &f.cells[static_cast<size_t>(stored) * kScreenCols];
}
inline const cell* rowcells(const framebuffer& f, int row) {
  return rowcells(const_cast<framebuffer&>(f), row);
}

// n cells from cells on set to c, eight at a time.
inline void fillcells(cell* cells, int n, cell c) {
  uint16_t one;
  std::memcpy(&one, &c, sizeof one);
  const uint64_t four = 0x0001000100010001ull * one;  // the same in either byte order
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    std::memcpy(static_cast<void*>(cells + i), &four, sizeof four);
    std::memcpy(static_cast<void*>(cells + i + 4), &four, sizeof four);
  }
  for (; i < n; ++i) cells[i] = c;
}

// The console's escape-sequence parser and graphic rendition.
constexpr int kMaxParams = 16;
enum class parsestate { text, escape, sequence };
struct consolestate {
  parsestate state = parsestate::text;
  std::array<int, kMaxParams> params{};
  int nparams = 0;           // parameters started so far
  bool privatemode = false;  // "?" or "=" after ESC [ (mode sets)
  bool intermediate = false;
  // Graphic rendition, and the attribute made of it.
  uint8_t fg = 7, bg = 0;
  bool bold = false, blink = false, reverse = false, concealed = false;
  uint8_t attr = 0x07;
  int savedrow = 0, savedcol = 0;
};

// The renderer's parts are made when first used: a run without a terminal
// never uses them, and the screen state needs no code to set up (it is
// initialised as constant data).

// The frame as the renderer drew it on the terminal.
struct drawnframe {
  // kScreenCols * kScreenMaxRows, by frame row; blank when first drawn.
  std::unique_ptr<cell[]> cells;
  bool valid = false;  // matches the terminal
  int offset = 0;      // first frame row the view showed
};

// A queue made on its first entry.
template <class T>
class lazyqueue {
 public:
  bool empty() const { return !q_ || q_->empty(); }
  const T& front() const { return q_->front(); }
  void pop_front() { q_->pop_front(); }
  void clear() {
    if (q_) q_->clear();
  }
  void push_back(const T& v) { made().push_back(v); }
  template <class... A>
  void emplace_back(A&&... a) {
    made().emplace_back(std::forward<A>(a)...);
  }
  template <class... A>
  void emplace_front(A&&... a) {
    made().emplace_front(std::forward<A>(a)...);
  }

 private:
  std::deque<T>& made() {
    if (!q_) q_.emplace();
    return *q_;
  }
  std::optional<std::deque<T>> q_;
};

struct terminalsession;  // ncurses while it runs (renderer.cpp)

struct rendererstate {
  terminalsession* term = nullptr;  // null: headless
  drawnframe drawn;
  bool mousewanted = false;  // mouseenable(), kept while headless
  // Read from the terminal, not yet taken: keys (code, funckey) and clicks.
  lazyqueue<std::pair<int, bool>> keys;
  lazyqueue<mouseclick> clicks;
};

struct screenstate {
  framebuffer frame;
  consolestate console;
  rendererstate renderer;
  bool started = false;  // screenstart() was called
  bool refused = false;  // the sysop's terminal could not be drawn on: not tried again
  bool stopped = false;  // screenstop() did its work
};

// The one screen, its rows fixed on first use.
screenstate& thescreen();
framebuffer& frame();            // thescreen().frame
cell& cellat(int row, int col);  // from 0, in range
// Fill columns col0..col1 of a row (from 0, inclusive) with the cell.
void fillrow(int row, int col0, int col1, cell c);
// Move every row up by one; the new bottom row is blank in attr.
void scrollup(uint8_t attr);
// Move rows 1..bottom-1 up by one; row bottom-1 becomes blank in attr.
void scrollarea(int bottom, uint8_t attr);

// The ncurses renderer (renderer.cpp).
bool rendererstart();  // false when the terminal cannot be used
void rendererstop();   // ends ncurses, the terminal as it was
bool rendererrunning();
bool renderercolours();  // the terminal shows colours
void rendererflush();
// Next key from ncurses: false when none; funckey for a KEY_ code. A terminal
// resize is handled here (the view redrawn) and not returned.
bool rendererkey(int& code, bool& funckey);
void rendererunget(int code, bool funckey);
void rendererdiscard();  // drop typed-ahead keys and clicks
int rendererinputfd();   // -1 without a keyboard
// The mouse: the wish is kept while the renderer is not running.
void renderermouse(bool on);
bool renderermouseavailable();
bool rendererclick(mouseclick& click);  // next click; keys read meanwhile are queued
bool rendererqueued();                  // keys or clicks queued

// The cells of rows 1..upto as text lines (UTF-8, trailing blanks cut); with
// cursorend the last row ends at the cursor column.
std::string screentranscript(int upto, bool cursorend);

}  // namespace platform
