// The DOS console with its ANSI driver: bytes to cell changes.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/screen/model.h"
#include "platform/screen/screen.h"

namespace platform {

namespace {

constexpr int kMaxParamValue = 9999;  // larger values mean "as far as it goes"

// ANSI colour number -> PC colour number (red and blue swap places).
constexpr std::array<uint8_t, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

// The bytes the console acts on; every other byte is a glyph.
constexpr std::array<bool, 256> controltable() {
  std::array<bool, 256> t{};
  for (int c : {0x0D, 0x0A, 0x08, 0x07, 0x09, 0x1B}) t[c] = true;  // CR LF BS BEL TAB ESC
  return t;
}
constexpr std::array<bool, 256> kControl = controltable();

uint8_t currentattr(const consolestate& con) {
  uint8_t fg = con.fg, bg = con.bg;
  if (con.reverse) std::swap(fg, bg);
  if (con.concealed) fg = bg;
  return static_cast<uint8_t>((con.blink ? 0x80 : 0) | (bg << 4) | (con.bold ? 0x08 : 0) | fg);
}

void linefeed(framebuffer& f, const consolestate& con) {
  const int bottom = consolebottom(f);
  if (f.row < bottom - 1)
    ++f.row;
  else
    scrollarea(bottom, con.attr);
}

// After the last column the cursor wraps at once, as the BIOS teletype did.
void wrapifend(framebuffer& f, const consolestate& con) {
  if (f.col >= kScreenCols) {
    f.col = 0;
    linefeed(f, con);
  }
}

// True when one of the eight bytes of w is below n (n at most 128).
constexpr bool hasbytebelow(uint64_t w, uint8_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  return ((w - kOnes * n) & ~w & (kOnes * 0x80)) != 0;
}

// Eight glyphs, the bytes of w in memory order, into the cells.
inline void put8(cell* cells, uint64_t w, uint8_t attr) {
  static_assert(sizeof(cell) == 2, "a cell is its character byte and its attribute");
  if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
    // Each byte to the low half of its own 16 bits, the attribute in the high half.
    const uint64_t attrs = 0x0100010001000100ull * attr;
    for (int half = 0; half < 2; ++half) {
      uint64_t x = (w >> (32 * half)) & 0xFFFFFFFFull;
      x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
      x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
      x |= attrs;
      std::memcpy(static_cast<void*>(cells + 4 * half), &x, sizeof x);  // cells copy as bytes
    }
  } else {
    uint8_t bytes[8];
    std::memcpy(bytes, &w, sizeof w);
    for (int k = 0; k < 8; ++k) cells[k] = cell{bytes[k], attr};
  }
}

// Glyphs from p on, up to the first control byte or the end of the cursor's
// row; returns where it stopped.
const char* putglyphs(framebuffer& f, consolestate& con, const char* p, const char* end) {
  const int col = f.col;
  const int room = static_cast<int>(std::min<std::ptrdiff_t>(end - p, kScreenCols - col));
  cell* const cells = rowcells(f, f.row) + col;
  const uint8_t attr = con.attr;
  // Eight at a time while none of them can be a control byte (all of those
  // are below 1Ch); then byte by byte. A wider block gains nothing here.
  int n = 0;
  for (; n + 8 <= room; n += 8) {
    uint64_t w;
    std::memcpy(&w, p + n, sizeof w);
    if (hasbytebelow(w, 0x1C)) break;
    put8(cells + n, w, attr);
  }
  for (; n < room; ++n) {
    const auto ch = static_cast<uint8_t>(p[n]);
    if (kControl[ch]) break;
    cells[n] = cell{ch, attr};
  }
  f.col = col + n;
  wrapifend(f, con);
  return p + n;
}

// Blanks to the next multiple of 8; 80 is one, so the row's end is too.
void tabulate(framebuffer& f, consolestate& con) {
  const int upto = (f.col / 8 + 1) * 8;
  fillcells(rowcells(f, f.row) + f.col, upto - f.col, cell{' ', con.attr});
  f.col = upto;
  wrapifend(f, con);
}

void controlbyte(framebuffer& f, consolestate& con, uint8_t ch) {
  switch (ch) {
    case '\r':
      f.col = 0;
      break;
    case '\n':
      linefeed(f, con);
      break;
    case '\b':
      if (f.col > 0) --f.col;
      break;
    case 0x07:
      f.beep = true;
      break;
    case '\t':
      tabulate(f, con);
      break;
    case 0x1B:
      con.state = parsestate::escape;
      break;
  }
}

// One byte of text outside the glyph runs.
void textbyte(framebuffer& f, consolestate& con, uint8_t ch) {
  if (kControl[ch]) {
    controlbyte(f, con, ch);
  } else {
    rowcells(f, f.row)[f.col] = cell{ch, con.attr};
    ++f.col;
    wrapifend(f, con);
  }
}

int param(const consolestate& con, int i, int dflt) {
  if (i >= con.nparams || con.params[i] == 0) return dflt;
  return con.params[i];
}

void selectgraphics(consolestate& con) {
  const int n = std::max(con.nparams, 1);
  for (int i = 0; i < n; ++i) {
    const int p = i < con.nparams ? con.params[i] : 0;
    if (p == 0) {
      con.fg = 7;
      con.bg = 0;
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
  con.attr = currentattr(con);
}

void dispatch(framebuffer& f, consolestate& con, uint8_t final) {
  if (con.privatemode || con.intermediate) return;  // modes and the like: nothing to show
  switch (final) {
    case 'A':
      f.row = std::max(f.row - param(con, 0, 1), 0);
      break;
    case 'B':
      f.row = std::min(f.row + param(con, 0, 1), consolebottom(f) - 1);
      break;
    case 'C':
      f.col = std::min(f.col + param(con, 0, 1), kScreenCols - 1);
      break;
    case 'D':
      f.col = std::max(f.col - param(con, 0, 1), 0);
      break;
    case 'H':
    case 'f':
      f.row = std::min(param(con, 0, 1), consolebottom(f)) - 1;
      f.col = std::min(param(con, 1, 1), kScreenCols) - 1;
      break;
    case 'J':
      if (con.nparams > 0 && con.params[0] == 2) {
        for (int row = 0; row < consolebottom(f); ++row)
          fillrow(row, 0, kScreenCols - 1, cell{' ', con.attr});
        f.row = f.col = 0;
      }
      break;
    case 'K':
      fillrow(f.row, f.col, kScreenCols - 1, cell{' ', con.attr});
      break;
    case 'm':
      selectgraphics(con);
      break;
    case 's':
      con.savedrow = f.row;
      con.savedcol = f.col;
      break;
    case 'u':
      f.row = std::min(con.savedrow, consolebottom(f) - 1);
      f.col = con.savedcol;
      break;
    default:
      break;
  }
}

void startsequence(consolestate& con) {
  con.state = parsestate::sequence;
  con.params.fill(0);
  con.nparams = 0;
  con.privatemode = false;
  con.intermediate = false;
}

// The byte after the parameters of ESC [ ...: a mode mark, an
// intermediate or the final byte.
void sequencebyte(framebuffer& f, consolestate& con, uint8_t ch) {
  if ((ch == '?' || ch == '=' || ch == '<' || ch == '>') && con.nparams == 0) {
    con.privatemode = true;
  } else if (ch >= 0x20 && ch <= 0x2F) {
    con.intermediate = true;
  } else if (ch >= 0x40 && ch <= 0x7E) {
    con.state = parsestate::text;
    dispatch(f, con, ch);
  } else {
    // Not part of any sequence: drop the sequence, keep the byte.
    con.state = parsestate::text;
    textbyte(f, con, ch);
  }
}

// The bytes of ESC [ ... from p on, up to the end of the sequence or of the
// text; returns where it stopped. The parameters are gathered here, every
// other byte goes to sequencebyte().
const char* sequencebytes(framebuffer& f, consolestate& con, const char* p, const char* end) {
  int n = con.nparams;
  int value = n > 0 ? con.params[n - 1] : 0;
  for (; p < end; ++p) {
    const auto ch = static_cast<uint8_t>(*p);
    if (ch >= '0' && ch <= '9') {
      if (n == 0) n = 1;
      value = std::min(value * 10 + (ch - '0'), kMaxParamValue);
    } else if (ch == ';') {
      if (n == 0) n = 1;
      if (n < kMaxParams) {  // further ones fold into the last
        con.params[n - 1] = value;
        value = con.params[n++];
      }
    } else {
      break;
    }
  }
  con.nparams = n;
  if (n > 0) con.params[n - 1] = value;
  if (p == end) return p;
  sequencebyte(f, con, static_cast<uint8_t>(*p));
  return p + 1;
}

}  // namespace

void consoleout(std::string_view bytes) {
  screenstate& screen = thescreen();
  framebuffer& f = screen.frame;
  consolestate& con = screen.console;
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    if (con.state == parsestate::sequence) {
      p = sequencebytes(f, con, p, end);
      continue;
    }
    const auto ch = static_cast<uint8_t>(*p);
    if (con.state == parsestate::escape) {
      if (ch == '[') {
        startsequence(con);
      } else {
        con.state = parsestate::text;
        textbyte(f, con, ch);
      }
    } else if (!kControl[ch]) {
      p = putglyphs(f, con, p, end);
      continue;
    } else {
      controlbyte(f, con, ch);
    }
    ++p;
  }
}

}  // namespace platform
