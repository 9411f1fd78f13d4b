// The cells drawn on the user's terminal with ncurses (wide): each flush
// compares the cells with the frame drawn last and draws only the changes.
#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <deque>
#include <tuple>
#include <utility>

#include "platform/host/cp437.h"
#include "platform/screen/diff.h"
#include "platform/screen/model.h"

namespace platform {

namespace {

// PC colour number -> curses colour number.
constexpr std::array<short, 8> kPcToCurses = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                              COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                              COLOR_YELLOW, COLOR_WHITE};

enum class colourmode { none, eight, sixteen };

}  // namespace

// What runs while ncurses draws.
struct terminalsession {
  SCREEN* screen = nullptr;
  FILE* input = nullptr;  // the keyboard's stream
  bool owninput = false;  // opened /dev/tty ourselves
  bool keyboard = false;
  colourmode colours = colourmode::none;
  bool mouse = false;  // the terminal reports button presses
};

namespace {

constexpr mmask_t kMouseButtons = BUTTON1_PRESSED | BUTTON3_PRESSED;

rendererstate& renderer() { return thescreen().renderer; }

// ncurses needs a UTF-8 character type to show the PC glyphs.
void chooselocale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

void initcolours(terminalsession& t) {
  t.colours = colourmode::none;
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 1 + 16 * 8) {
    t.colours = colourmode::sixteen;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg)
        init_pair(static_cast<short>(1 + bg * 16 + fg),
                  static_cast<short>(kPcToCurses[fg & 7] + (fg & 8)), kPcToCurses[bg]);
  } else if (COLOR_PAIRS >= 8 * 8) {
    // Pair 0 serves black on black (pairs 1..63 the rest).
    t.colours = colourmode::eight;
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg)
        if (bg * 8 + fg != 0)
          init_pair(static_cast<short>(bg * 8 + fg), kPcToCurses[fg], kPcToCurses[bg]);
  }
}

// A PC attribute as curses attributes and colour pair.
void attrtocurses(colourmode colours, uint8_t attr, attr_t& a, short& pair) {
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  a = (attr & 0x80) ? A_BLINK : A_NORMAL;
  pair = 0;
  switch (colours) {
    case colourmode::sixteen:
      pair = static_cast<short>(1 + bg * 16 + fg);
      break;
    case colourmode::eight:
      pair = static_cast<short>(bg * 8 + (fg & 7));
      if (fg & 8) a |= A_BOLD;
      break;
    case colourmode::none:
      if (bg != 0 && (fg & 7) != 7) a |= A_REVERSE;
      if (fg & 8) a |= A_BOLD;
      break;
  }
}

// First model row shown: with fewer terminal rows than the model the view
// keeps the bottom (status line, newest text).
int viewoffset() {
  const int rows = frame().rows;
  return LINES < rows ? rows - LINES : 0;
}

void drawcell(colourmode colours, int termrow, int col, cell c) {
  wchar_t text[2] = {static_cast<wchar_t>(cp437unicode(c.ch)), L'\0'};
  attr_t a = A_NORMAL;
  short pair = 0;
  attrtocurses(colours, c.attr, a, pair);
  cchar_t cc;
  setcchar(&cc, text, a, pair, nullptr);
  mvadd_wch(termrow, col, &cc);
}

void applymouse(rendererstate& rs) {
  if (rs.term == nullptr || !rs.term->keyboard) return;
  mouseinterval(0);  // presses at once, no waiting to see a click
  rs.term->mouse = mousemask(rs.mousewanted ? kMouseButtons : 0, nullptr) != 0 && has_mouse();
}

// A mouse event from ncurses to the click queue, in screen cells.
void queueclick(rendererstate& rs) {
  MEVENT ev{};
  if (getmouse(&ev) != OK || !rs.term->mouse) return;
  mouseclick click;
  click.row = ev.y + viewoffset() + 1;
  click.col = ev.x + 1;
  click.left = (ev.bstate & BUTTON1_PRESSED) != 0;
  click.right = (ev.bstate & BUTTON3_PRESSED) != 0;
  if (!click.left && !click.right) return;
  if (click.row > frame().rows || click.col > kScreenCols) return;
  rs.clicks.push_back(click);
}

// Next key from the terminal; a resize is handled and a mouse event queued
// on the way.
bool readkey(rendererstate& rs, int& code, bool& funckey) {
  for (;;) {
    wint_t wch = 0;
    const int r = get_wch(&wch);
    if (r == ERR) return false;
    if (r == KEY_CODE_YES && wch == KEY_RESIZE) {
      rs.drawn.valid = false;
      rendererflush();
      continue;
    }
    if (r == KEY_CODE_YES && wch == KEY_MOUSE) {
      queueclick(rs);
      continue;
    }
    code = static_cast<int>(wch);
    funckey = r == KEY_CODE_YES;
    return true;
  }
}

}  // namespace

bool rendererstart() {
  rendererstate& rs = renderer();
  if (rs.term != nullptr) return true;
  chooselocale();
  terminalsession t;
  t.input = stdin;
  t.keyboard = isatty(STDIN_FILENO) != 0;
  if (!t.keyboard) {
    // Input redirected: the keyboard is still the controlling terminal.
    if (FILE* tty = std::fopen("/dev/tty", "r")) {
      t.input = tty;
      t.owninput = true;
      t.keyboard = true;
    }
  }
  t.screen = newterm(nullptr, stdout, t.input);
  if (t.screen == nullptr) {
    if (t.owninput) std::fclose(t.input);
    return false;
  }
  set_term(t.screen);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(25);
  initcolours(t);
  rs.term = new terminalsession(t);
  applymouse(rs);
  rs.drawn.valid = false;
  rendererflush();
  return true;
}

void rendererstop() {
  rendererstate& rs = renderer();
  if (rs.term == nullptr) return;
  if (rs.term->mouse) mousemask(0, nullptr);
  curs_set(1);
  endwin();
  delscreen(rs.term->screen);
  if (rs.term->owninput) std::fclose(rs.term->input);
  delete rs.term;
  // The mouse wish stays for a later start.
  rs = rendererstate{nullptr, drawnframe{}, rs.mousewanted, {}, {}};
}

bool rendererrunning() { return renderer().term != nullptr; }

bool renderercolours() {
  const rendererstate& rs = renderer();
  return rs.term != nullptr && rs.term->colours != colourmode::none;
}

void rendererflush() {
  rendererstate& rs = renderer();
  if (rs.term == nullptr) return;
  framebuffer& f = frame();
  const int offset = viewoffset();
  if (!rs.drawn.valid || offset != rs.drawn.offset) erase();
  for (const cellrun& run : framechanges(f, rs.drawn, offset, COLS))
    for (size_t i = 0; i < run.cells.size(); ++i)
      drawcell(rs.term->colours, run.row, run.col + static_cast<int>(i), run.cells[i]);
  const int crow = f.row - offset;
  if (f.shape != cursorshape::hidden && crow >= 0 && crow < LINES && f.col < COLS) {
    // Terminals without a very visible cursor keep the normal one.
    if (f.shape != cursorshape::insert || curs_set(2) == ERR) curs_set(1);
    move(crow, f.col);
  } else {
    curs_set(0);
  }
  refresh();
  if (f.beep) {
    beep();
    f.beep = false;
  }
}

bool rendererkey(int& code, bool& funckey) {
  rendererstate& rs = renderer();
  if (rs.term == nullptr || !rs.term->keyboard) return false;
  if (!rs.keys.empty()) {
    std::tie(code, funckey) = rs.keys.front();
    rs.keys.pop_front();
    return true;
  }
  return readkey(rs, code, funckey);
}

void rendererunget(int code, bool funckey) {
  rendererstate& rs = renderer();
  if (rs.term == nullptr) return;
  rs.keys.emplace_front(code, funckey);
}

void rendererdiscard() {
  rendererstate& rs = renderer();
  if (rs.term == nullptr) return;
  flushinp();
  int code = 0;
  bool funckey = false;
  while (rendererkey(code, funckey)) {
  }
  rs.clicks.clear();
}

void renderermouse(bool on) {
  rendererstate& rs = renderer();
  rs.mousewanted = on;
  applymouse(rs);
}

bool renderermouseavailable() {
  const rendererstate& rs = renderer();
  return rs.mousewanted && rs.term != nullptr && rs.term->mouse;
}

bool rendererclick(mouseclick& click) {
  rendererstate& rs = renderer();
  if (rs.term == nullptr || !rs.term->keyboard) return false;
  int code = 0;
  bool funckey = false;
  while (rs.clicks.empty() && readkey(rs, code, funckey)) rs.keys.emplace_back(code, funckey);
  if (rs.clicks.empty()) return false;
  click = rs.clicks.front();
  rs.clicks.pop_front();
  return true;
}

bool rendererqueued() {
  const rendererstate& rs = renderer();
  return !rs.keys.empty() || !rs.clicks.empty();
}

int rendererinputfd() {
  const rendererstate& rs = renderer();
  if (rs.term == nullptr || !rs.term->keyboard) return -1;
  return fileno(rs.term->input);
}

}  // namespace platform
