// What the configuration program's unit tests share: a fresh 80 x 25 screen,
// scripted keys and clicks, and readers of the cells.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/host/clock.h"
#include "platform/screen/screen.h"
#include "tavercfg/keyinput.h"

namespace cfgtest {

struct script {
  std::deque<int> keys;
  std::deque<platform::mouseclick> clicks;
  std::vector<platform::cursorshape> shapes;  // the cursor's shape at each key read
  double now = 1000.0;                        // the clock, seconds
  double clickstep = 0.1;                     // the clock moves on this much per click
};

inline script& current() {
  static script s;
  return s;
}

inline int nextkey() {
  script& s = current();
  if (s.keys.empty()) return 0;
  s.shapes.push_back(platform::getcursorshape());
  const int k = s.keys.front();
  s.keys.pop_front();
  return k;
}

inline bool nextclick(platform::mouseclick& c) {
  script& s = current();
  if (s.clicks.empty()) return false;
  c = s.clicks.front();
  s.clicks.pop_front();
  s.now += s.clickstep;
  return true;
}

inline double clocknow() { return current().now; }

// A blank 25-row screen (attribute 07h), the cursor home and normal, these
// keys to read.
inline void start(std::vector<int> keys = {}) {
  platform::screenreset(25);
  platform::setcursorshape(platform::cursorshape::normal);
  current() = script{};
  current().keys.assign(keys.begin(), keys.end());
  setinputsource(nextkey, nextclick);
  platform::setclocksource(clocknow);
}

inline void click(int row, int col, bool right = false) {
  platform::mouseclick c;
  c.row = row;
  c.col = col;
  c.left = !right;
  c.right = right;
  current().clicks.push_back(c);
}

// The characters of row from col, n of them.
inline std::string text(int row, int col, int n) {
  std::string s;
  for (int c = col; c < col + n; ++c) s += static_cast<char>(platform::screencell(row, c).ch);
  return s;
}

inline int attr(int row, int col) { return platform::screencell(row, col).attr; }
inline int ch(int row, int col) { return platform::screencell(row, col).ch; }

// Every cell of the screen, to compare pictures.
inline std::vector<platform::cell> picture() {
  std::vector<platform::cell> cells;
  for (int r = 1; r <= platform::screenrows(); ++r)
    for (int c = 1; c <= 80; ++c) cells.push_back(platform::screencell(r, c));
  return cells;
}

inline bool same(const std::vector<platform::cell>& a, const std::vector<platform::cell>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].ch != b[i].ch || a[i].attr != b[i].attr) return false;
  return true;
}

// A screen with something in every cell (characters and attributes vary),
// so a restore that misses a cell shows.
inline void pattern() {
  for (int r = 1; r <= platform::screenrows(); ++r)
    for (int c = 1; c <= 80; ++c)
      platform::videowrite(std::string(1, static_cast<char>('A' + (r + c) % 26)), r, c,
                           static_cast<uint8_t>((r * 7 + c) % 256));
}

}  // namespace cfgtest
