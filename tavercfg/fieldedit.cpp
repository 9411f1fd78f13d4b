/*
 * Edits a string directly in its screen cells: the text is drawn once, each key then moves or
 * overwrites characters on the screen, and the string is filled again from those cells when a key
 * ends the edit. The helpers therefore take the field's place rather than the string, and anything
 * else that draws over these cells during the edit ends up in the result. Esc is no exception, so
 * a caller that wants the old text back must have kept it.
 */
#include "tavercfg/fieldedit.h"

#include <cstring>

#include "platform/screen/screen.h"
#include "tavercfg/cfgstate.h"
#include "tavercfg/keycodes.h"
#include "tavercfg/keyinput.h"
#include "tavercfg/screenops.h"

namespace {

// Needs a key of 32 or more: strchr also finds the terminating NUL, so a 0 would count as a number
// key.
bool numberkey(int key) { return key < 128 && std::strchr("0123456789-+.Ee", key) != nullptr; }

struct fieldplace {
  int row, first, last;
};

char shown(const fieldplace& f, int col) {
  return static_cast<char>(platform::screencell(f.row, col).ch);
}

void put(const fieldplace& f, int col, char ch) { printat(std::string(1, ch), f.row, col, -1); }

// Characters from col to the end move one left; a blank enters at the end.
void deleteat(const fieldplace& f, int col) {
  for (int c = col; c < f.last; ++c) put(f, c, shown(f, c + 1));
  put(f, f.last, ' ');
}

// Characters from col to the end move one right; the last one is lost.
void openat(const fieldplace& f, int col) {
  // Right to left, so each cell is read before it is overwritten.
  for (int c = f.last; c > col; --c) put(f, c, shown(f, c - 1));
}

// Where End puts the cursor: with "ab    " in columns 10 to 15 the scan stops at 11 and the result
// is 12.
int endcolumn(const fieldplace& f) {
  int c = f.last;
  while (c >= f.first && shown(f, c) == ' ') --c;
  if (c < f.first) return f.first;
  return c < f.last ? c + 1 : f.last;
}

}  // namespace

void fieldedit(std::string& text, int& exitkey, bool numberonly, int normalattr, int editattr,
               int row, int col) {
  const platform::cursorshape saved = platform::getcursorshape();
  if (text.empty()) return;
  bool insert = saved == platform::cursorshape::insert;
  const fieldplace f{row, col, col + textwidth(text) - 1};
  const std::string original = text;
  printat(text, row, col, editattr);
  int cur = f.first;
  int key = 0;
  for (bool done = false; !done;) {
    platform::setcursorshape(insert ? platform::cursorshape::insert
                                    : platform::cursorshape::normal);
    cursorat(row, cur);
    key = waitkey();
    switch (key) {
      case kKeyBackspace:
        if (cur == f.first) {
          done = true;
        } else {
          deleteat(f, --cur);
        }
        break;
      case kKeyDel:
        deleteat(f, cur);
        break;
      case kKeyLeft:
        if (cur == f.first)
          done = true;
        else
          --cur;
        break;
      case kKeyRight:
        if (cur == f.last)
          done = true;
        else
          ++cur;
        break;
      case kKeyHome:
        cur = f.first;
        break;
      case kKeyEnd:
        cur = endcolumn(f);
        break;
      case kKeyIns:
        insert = !insert;
        break;
      case kKeyAltC:
        printat(std::string(original.size(), ' '), row, col, editattr);
        cur = f.first;
        break;
      case kKeyAltR:
        // The cursor stays where it was, unlike after Alt+C.
        printat(original, row, col, -1);
        break;
      default:
        // Extended keys are negative, so this one test catches them along with the control codes.
        if (key < 32) {
          done = true;
          break;
        }
        if (numberonly && !numberkey(key)) break;
        if (insert) openat(f, cur);
        put(f, cur, static_cast<char>(key));
        if (cur == f.last)
          done = true;
        else
          ++cur;
    }
  }
  for (int c = f.first; c <= f.last; ++c) text[static_cast<std::size_t>(c - f.first)] = shown(f, c);
  printat(text, row, col, normalattr);
  platform::setcursorshape(saved);
  exitkey = key;
}
