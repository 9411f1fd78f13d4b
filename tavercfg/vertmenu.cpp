/*
 * Shows a boxed vertical menu at the cursor and runs it until a key or click ends it. The caller's
 * list counts from 1, and one menustate holds the layout, scroll offset and choice that the
 * drawing and input helpers share. Each turn of the loop redraws what moved, then polls for a key,
 * then a click, then the end of input. Helpers only change the choice and offset; the loop
 * repaints from them. The cells under the box are saved before drawing and put back at the end.
 */
#include "tavercfg/vertmenu.h"

#include <algorithm>

#include "platform/host/clock.h"
#include "platform/screen/screen.h"
#include "tavercfg/keycodes.h"
#include "tavercfg/keyinput.h"
#include "tavercfg/screenops.h"

namespace {

constexpr uint8_t kSeparatorChar = 196;
constexpr uint8_t kArrowUp = 24, kArrowDown = 25, kTrackChar = 178, kThumbChar = 8;
constexpr double kDoubleClickSeconds = 0.5;

struct menustate {
  std::vector<std::string>* items;
  int n = 0;  // items
  int width = 0;
  int first = 0, last = 0;  // rows of the first and last visible item (F, last)
  int left = 0, bar = 0;    // left frame column (L), right frame column (C)
  int visible = 0;          // V
  bool scrolls = false;
  int offset = 0;  // items above the first visible one
  int choice = 1;
  int thumbrow = 0;  // where the thumb is drawn, 0: nowhere
  const screencfgrecord* cfg;
};

// An item made up entirely of the line character, whatever its length; an empty item is not a
// separator.
bool separator(const menustate& m, int item) {
  const std::string& s = (*m.items)[static_cast<std::size_t>(item)];
  return !s.empty() && static_cast<uint8_t>(s[0]) == kSeparatorChar &&
         s.find_first_not_of(static_cast<char>(kSeparatorChar)) == std::string::npos;
}

// Swaps the text and background colours and drops the bright and blink bits: 0x1F becomes 0x71.
uint8_t scrollattr(int frameattr) {
  return static_cast<uint8_t>(((frameattr & 0x07) << 4) | ((frameattr >> 4) & 0x07));
}

int itemrow(const menustate& m, int item) { return m.first + item - 1 - m.offset; }

// Keep the choice on screen after a move.
void follow(menustate& m) {
  // With 6 rows visible and offset 0, moving to item 7 makes the offset 1; moving to item 1 from
  // offset 3 makes it 0.
  if (m.choice <= m.offset) m.offset = m.choice - 1;
  if (m.choice > m.offset + m.visible) m.offset = m.choice - m.visible;
}

// Attribute -1 leaves the colours in place, so the rows must already have been coloured by
// drawbox, and scrolling the text does not drag the highlight along.
void drawitems(const menustate& m) {
  for (int i = 0; i < m.visible; ++i) {
    std::string text = (*m.items)[static_cast<std::size_t>(m.offset + i + 1)];
    text.resize(static_cast<std::size_t>(m.width + 1), ' ');
    printat(text, m.first + i, m.left + 2, -1);
  }
}

void drawbox(menustate& m) {
  const uint8_t fa = static_cast<uint8_t>(m.cfg->frameattr);
  printat(edgeline(kFrameTopLeft, kFrameHorizontal, m.width + 2, kFrameTopRight), m.first - 1,
          m.left, fa);
  for (int i = 0; i < m.visible; ++i) {
    const int row = m.first + i;
    printat(std::string(1, static_cast<char>(kFrameVertical)) + " ", row, m.left, fa);
    printat(std::string(static_cast<std::size_t>(m.width + 1), ' '), row, m.left + 2,
            m.cfg->textattr);
    if (!m.scrolls) {
      printat(std::string(1, static_cast<char>(kFrameVertical)), row, m.bar, fa);
    } else {
      uint8_t ch = kTrackChar;
      if (i == 0) ch = kArrowUp;
      if (i == m.visible - 1) ch = kArrowDown;
      printat(std::string(1, static_cast<char>(ch)), row, m.bar, scrollattr(fa));
    }
  }
  printat(edgeline(kFrameBottomLeft, kFrameHorizontal, m.width + 2, kFrameBottomRight), m.last + 1,
          m.left, fa);
  // The shadow lies two columns right of the box and one row below it, which is why the saved area
  // reaches bar + 2 and last + 2.
  paintrect(m.first, m.bar + 1, m.last + 1, m.bar + 2, kShadowAttr);
  paintrect(m.last + 2, m.left + 2, m.last + 2, m.bar + 2, kShadowAttr);
  drawitems(m);
}

void drawthumb(menustate& m) {
  // Below three rows there is no track between the arrows. The test also guards the division: a
  // scrolling box with three or more rows has more items than rows, so n - 1 is not 0.
  if (!m.scrolls || m.visible < 3) return;
  // Maps the choice onto the rows between the arrows. With 10 rows from row 5 and 21 items, item 1
  // gives 7 * 1 / 20 = 0, row 6, and item 21 gives 147 / 20 = 7, row 13, just above the lower
  // arrow.
  const int row = (m.visible - 3) * m.choice / (m.n - 1) + m.first + 1;
  if (row == m.thumbrow) return;
  if (m.thumbrow != 0)
    printat(std::string(1, static_cast<char>(kTrackChar)), m.thumbrow, m.bar,
            scrollattr(m.cfg->frameattr));
  printat(std::string(1, static_cast<char>(kThumbChar)), row, m.bar, m.cfg->frameattr);
  m.thumbrow = row;
}

// Steps over separators on a local copy, so a scrolling list that reaches its top while skipping
// them leaves the choice as it was. A list that fits wraps to the last item instead, and the test
// against the old choice ends a full circle.
void moveup(menustate& m) {
  int c = m.choice;
  do {
    if (c == 1) {
      if (m.scrolls) return;
      c = m.n;
    } else {
      --c;
    }
  } while (separator(m, c) && c != m.choice);
  m.choice = c;
  follow(m);
}

void movedown(menustate& m) {
  int c = m.choice;
  do {
    if (c == m.n) {
      if (m.scrolls) return;
      c = 1;
    } else {
      ++c;
    }
  } while (separator(m, c) && c != m.choice);
  m.choice = c;
  follow(m);
}

// The choice keeps its row in the box while the page moves.
void pageby(menustate& m, int delta) {
  const int row = m.choice - m.offset;
  // The clamp stops at the last full page. With 20 items, 6 visible, offset 12 and choice 15, a
  // page down gives offset 14 and choice 17, still the third row. A list that fits can only have
  // offset 0, so nothing moves.
  m.offset = std::clamp(m.offset + delta, 0, std::max(0, m.n - m.visible));
  m.choice = m.offset + row;
}

void jumpto(menustate& m, int key) {
  auto upper = [](int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; };
  // Searches from the item after the choice and comes to the choice itself last: with 5 items and
  // choice 4 the order is 5, 1, 2, 3, 4. Repeating a letter thus cycles through its items.
  // Separators cannot match, as their character lies above the keys let in here.
  for (int step = 1; step <= m.n; ++step) {
    const int item = (m.choice - 1 + step) % m.n + 1;
    const std::string& s = (*m.items)[static_cast<std::size_t>(item)];
    if (!s.empty() && upper(static_cast<unsigned char>(s[0])) == upper(key)) {
      m.choice = item;
      follow(m);
      return;
    }
  }
}

// A key: true when it ends the menu (exitkey set).
bool menukey(menustate& m, int key, char& exitkey) {
  switch (key) {
    case kKeyEnter:
      exitkey = kMenuEnter;
      return true;
    case kKeyEsc:
      exitkey = kMenuEsc;
      return true;
    case kKeyIns:
      exitkey = kMenuIns;
      return true;
    case kKeyUp:
      moveup(m);
      break;
    case kKeyDown:
      movedown(m);
      break;
    case kKeyPgUp:
      if (m.offset > 0) pageby(m, -m.visible);
      break;
    case kKeyPgDn:
      pageby(m, m.visible);
      break;
    case kKeyHome:
      m.choice = 1;
      m.offset = 0;
      break;
    case kKeyEnd:
      m.choice = m.n;
      m.offset = std::max(0, m.n - m.visible);
      break;
    default:
      if (key >= 33 && key <= 122) jumpto(m, key);
  }
  return false;
}

struct clickmemory {
  bool pending = false;
  double at = 0;
};

// A click: true when it ends the menu (exitkey set).
bool menuclick(menustate& m, const platform::mouseclick& click, clickmemory& last, char& exitkey) {
  if (click.right) {
    exitkey = kMenuEsc;
    return true;
  }
  if (!click.left) return false;
  const bool initems =
      click.row >= m.first && click.row <= m.last && click.col > m.left && click.col < m.bar;
  if (initems) {
    // The inverse of itemrow: the clicked row gives back the item drawn on it.
    const int item = m.offset + click.row - m.first + 1;
    if (separator(m, item)) return false;
    m.choice = item;
    // A second click soon after the first chooses the item it lands on, even
    // when the first one was on another item.
    const double now = platform::clocktimer();
    // A clock that has gone backwards gives a negative difference, which does not count as a
    // double click.
    if (last.pending && now - last.at >= 0 && now - last.at <= kDoubleClickSeconds) {
      exitkey = kMenuEnter;
      return true;
    }
    last = clickmemory{true, now};
    return false;
  }
  // A click outside the items breaks the pair, so the next click on an item counts as a first one.
  last.pending = false;
  if (!m.scrolls) return false;
  const bool onbar = click.col == m.bar && click.row >= m.first && click.row <= m.last;
  const bool besidebox = click.col >= m.left && click.col <= m.bar + 2;
  if ((onbar && click.row == m.first) || (besidebox && click.row < m.first - 1)) {
    // The choice goes to the top visible row before the list scrolls. With offset 4 and choice 9
    // it is set to 6 and moveup makes it 5; the next click makes it 4 and scrolls by one. The
    // lower arrow mirrors this.
    if (m.choice > m.offset + 1) m.choice = m.offset + 2;
    moveup(m);
  } else if ((onbar && click.row == m.last) || (besidebox && click.row > m.last + 1)) {
    if (m.choice < m.offset + m.visible) m.choice = m.offset + m.visible - 1;
    movedown(m);
  } else if (onbar && click.row < m.thumbrow) {
    if (m.offset > 0) pageby(m, -m.visible);
  } else if (onbar && click.row > m.thumbrow) {
    pageby(m, m.visible);
  }
  return false;
}

}  // namespace

void vertmenu(std::vector<std::string>& items, int& choice, int width, int bottomlimit,
              char& exitkey, const screencfgrecord& cfg) {
  menustate m;
  m.items = &items;
  m.cfg = &cfg;
  m.width = width;
  // Empty items at the end are not counted, and item 0 is never looked at.
  for (std::size_t i = items.size(); i-- > 1;)
    if (!items[i].empty()) {
      m.n = static_cast<int>(i);
      break;
    }
  // A "-" is widened to a full line in the caller's own vector, so its text is different after the
  // call.
  for (int i = 1; i <= m.n; ++i)
    if (items[static_cast<std::size_t>(i)] == "-")
      items[static_cast<std::size_t>(i)] =
          std::string(static_cast<std::size_t>(width), static_cast<char>(kSeparatorChar));

  const int rows = platform::screenrows();
  // The limit is the lowest row the bottom frame may take; staying off the last screen row leaves
  // room for the shadow.
  int limit = bottomlimit == 0 ? rows - 1 : bottomlimit;
  limit = std::min(limit, rows - 1);
  int row = 0, col = 0;
  cursornow(row, col);
  m.first = row + 1;
  m.left = col;
  m.bar = m.left + width + 3;
  // With the cursor on row 5 and 10 items, they would fill rows 6 to 15. A limit of 20 shows them
  // all; a limit of 12 makes the box scroll with rows 6 to 11 visible.
  m.scrolls = m.first + m.n - 1 >= limit;
  m.last = m.scrolls ? limit - 1 : m.first + m.n - 1;
  if (m.last < m.first) m.last = m.first;  // no room: one row at least
  m.visible = m.last - m.first + 1;
  const platform::savedcells under =
      platform::screensave(rectof(m.first - 1, m.left, m.last + 2, m.bar + 2));

  m.choice = (choice < 1 || choice > m.n) ? 1 : choice;
  if (m.n == 0) m.choice = 0;
  m.offset = 0;
  if (m.n > 0) follow(m);
  drawbox(m);

  int painted = 0;  // the row painted in the highlight
  int shownoffset = m.offset;
  clickmemory lastclick;
  // Set in advance, so that the end of input leaves the menu as Esc would.
  exitkey = kMenuEsc;
  for (;;) {
    if (m.offset != shownoffset) {
      drawitems(m);
      shownoffset = m.offset;
    }
    // The old highlight is removed before the new one is painted, so only one row carries it.
    if (painted != 0) paintrect(painted, m.left + 1, painted, m.left + width + 2, cfg.textattr);
    painted = 0;
    if (m.n > 0) {
      painted = itemrow(m, m.choice);
      paintrect(painted, m.left + 1, painted, m.left + width + 2, cfg.hiliteattr);
      drawthumb(m);
      cursorat(painted, m.left + 2);
    }
    const int key = pollkey();
    platform::mouseclick click;
    bool done = false;
    if (key != 0)
      done = m.n > 0 ? menukey(m, key, exitkey)
                     : (key == kKeyEsc || key == kKeyEnter || key == kKeyIns) &&
                           menukey(m, key, exitkey);
    else if (pollclick(click))
      done = menuclick(m, click, lastclick, exitkey);
    else if (inputended())
      done = true;  // exitkey is still Esc
    else
      idle(50);
    if (done) break;
  }
  platform::screenrestore(under);
  platform::setcursorshape(platform::cursorshape::normal);
  // Written back after Esc too, and 0 for an empty list, so callers must look at exitkey before
  // using it.
  choice = m.choice;
}
