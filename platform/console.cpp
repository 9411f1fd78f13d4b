// The DOS console with its ANSI driver: bytes to cell changes.
#include <algorithm>
#include <array>

#include "platform/screen.h"
#include "platform/screenmodel.h"

namespace platform {

namespace {

constexpr int kMaxParams = 16;
constexpr int kMaxParamValue = 9999;  // larger values mean "as far as it goes"

enum class parsestate { text, escape, sequence };

// ANSI colour number -> PC colour number (red and blue swap places).
constexpr std::array<uint8_t, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

struct consolestate {
  parsestate state = parsestate::text;
  std::array<int, kMaxParams> params{};
  int nparams = 0;      // parameters started so far
  bool privatemode = false;  // "?" or "=" after ESC [ (mode sets)
  bool intermediate = false;
  // Graphic rendition, turned into the attribute by currentattr().
  uint8_t fg = 7, bg = 0;
  bool bold = false, blink = false, reverse = false, concealed = false;
  int savedrow = 0, savedcol = 0;
};

consolestate con;

uint8_t currentattr() {
  uint8_t fg = con.fg, bg = con.bg;
  if (con.reverse) std::swap(fg, bg);
  if (con.concealed) fg = bg;
  return static_cast<uint8_t>((con.blink ? 0x80 : 0) | (bg << 4) | (con.bold ? 0x08 : 0) | fg);
}

void linefeed() {
  framebuffer& f = frame();
  if (f.row < f.rows - 1)
    ++f.row;
  else
    scrollup(currentattr());
}

// A character at the cursor; the cursor wraps after column 80 at once, as
// the BIOS teletype did.
void putglyph(uint8_t ch) {
  framebuffer& f = frame();
  cellat(f.row, f.col) = cell{ch, currentattr()};
  if (++f.col >= kScreenCols) {
    f.col = 0;
    linefeed();
  }
}

void controlorglyph(uint8_t ch) {
  framebuffer& f = frame();
  switch (ch) {
    case '\r': f.col = 0; break;
    case '\n': linefeed(); break;
    case '\b': if (f.col > 0) --f.col; break;
    case 0x07: f.beep = true; break;
    case '\t':
      do putglyph(' '); while (f.col % 8 != 0);
      break;
    case 0x1B: con.state = parsestate::escape; break;
    default: putglyph(ch); break;
  }
}

int param(int i, int dflt) {
  if (i >= con.nparams || con.params[i] == 0) return dflt;
  return con.params[i];
}

void selectgraphics() {
  const int n = std::max(con.nparams, 1);
  for (int i = 0; i < n; ++i) {
    const int p = i < con.nparams ? con.params[i] : 0;
    if (p == 0) {
      con.fg = 7; con.bg = 0;
      con.bold = con.blink = con.reverse = con.concealed = false;
    } else if (p == 1) {
      con.bold = true;
    } else if (p == 5) {
      con.blink = true;
    } else if (p == 7) {
      con.reverse = true;
    } else if (p == 8) {
      con.concealed = true;
    } else if (p >= 30 && p <= 37) {
      con.fg = kAnsiToPc[p - 30];
    } else if (p >= 40 && p <= 47) {
      con.bg = kAnsiToPc[p - 40];
    }
  }
}

void dispatch(uint8_t final) {
  framebuffer& f = frame();
  if (con.privatemode || con.intermediate) return;  // modes and the like: nothing to show
  switch (final) {
    case 'A': f.row = std::max(f.row - param(0, 1), 0); break;
    case 'B': f.row = std::min(f.row + param(0, 1), f.rows - 1); break;
    case 'C': f.col = std::min(f.col + param(0, 1), kScreenCols - 1); break;
    case 'D': f.col = std::max(f.col - param(0, 1), 0); break;
    case 'H':
    case 'f':
      f.row = std::min(param(0, 1), f.rows) - 1;
      f.col = std::min(param(1, 1), kScreenCols) - 1;
      break;
    case 'J':
      if (con.nparams > 0 && con.params[0] == 2) {
        for (int row = 0; row < f.rows; ++row)
          fillrow(row, 0, kScreenCols - 1, cell{' ', currentattr()});
        f.row = f.col = 0;
      }
      break;
    case 'K': fillrow(f.row, f.col, kScreenCols - 1, cell{' ', currentattr()}); break;
    case 'm': selectgraphics(); break;
    case 's': con.savedrow = f.row; con.savedcol = f.col; break;
    case 'u':
      f.row = std::min(con.savedrow, f.rows - 1);
      f.col = con.savedcol;
      break;
    default: break;
  }
}

void startsequence() {
  con.state = parsestate::sequence;
  con.params.fill(0);
  con.nparams = 0;
  con.privatemode = false;
  con.intermediate = false;
}

// One byte of ESC [ ... : parameters, then the final byte.
void sequencebyte(uint8_t ch) {
  if (ch >= '0' && ch <= '9') {
    if (con.nparams == 0) con.nparams = 1;
    int& p = con.params[con.nparams - 1];
    p = std::min(p * 10 + (ch - '0'), kMaxParamValue);
  } else if (ch == ';') {
    if (con.nparams == 0) con.nparams = 1;
    if (con.nparams < kMaxParams) ++con.nparams;  // further ones fold into the last
  } else if ((ch == '?' || ch == '=' || ch == '<' || ch == '>') && con.nparams == 0) {
    con.privatemode = true;
  } else if (ch >= 0x20 && ch <= 0x2F) {
    con.intermediate = true;
  } else if (ch >= 0x40 && ch <= 0x7E) {
    con.state = parsestate::text;
    dispatch(ch);
  } else {
    // Not part of any sequence: drop the sequence, keep the byte.
    con.state = parsestate::text;
    controlorglyph(ch);
  }
}

}  // namespace

void consolereset() { con = consolestate{}; }

void consoleout(std::string_view bytes) {
  for (char c : bytes) {
    const auto ch = static_cast<uint8_t>(c);
    switch (con.state) {
      case parsestate::text: controlorglyph(ch); break;
      case parsestate::escape:
        if (ch == '[') {
          startsequence();
        } else {
          con.state = parsestate::text;
          controlorglyph(ch);
        }
        break;
      case parsestate::sequence: sequencebyte(ch); break;
    }
  }
}

}  // namespace platform
