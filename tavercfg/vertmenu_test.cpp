#include "tavercfg/vertmenu.h"

#include <gtest/gtest.h>

#include "tavercfg/cfg_testkit.h"
#include "tavercfg/keycodes.h"
#include "tavercfg/screenops.h"

namespace {

const screencfgrecord kColours{7, 113, 112, 31};

struct menurun {
  int choice = 0;
  char key = 0;
  std::vector<std::string> items;
};

// The menu at (row, col) with these keys; probe looks at the screen before
// the first key is read.
menurun runmenu(std::vector<std::string> items, int start, std::vector<int> keys, int row = 5,
                int col = 10, int bottom = 0, int width = 6) {
  cfgtest::start(std::move(keys));
  cursorat(row, col);
  menurun r;
  r.items = std::move(items);
  r.choice = start;
  vertmenu(r.items, r.choice, width, bottom, r.key, kColours);
  return r;
}

std::vector<std::string> letters(int n) {
  std::vector<std::string> items{"*"};
  for (int i = 0; i < n; ++i)
    items.push_back(std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(100 + i));
  items.emplace_back();  // empty entries at the end do not count
  return items;
}

TEST(VertMenu, KeysMoveTheChoice) {
  struct menucase {
    const char* name;
    int n, start;
    std::vector<int> keys;
    int want;
    char wantkey;
  };
  const menucase cases[] = {
      {"Enter on the start", 4, 2, {kKeyEnter}, 2, kMenuEnter},
      {"a start beyond the items is the first", 4, 9, {kKeyEnter}, 1, kMenuEnter},
      {"Up on the first wraps when it fits", 4, 1, {kKeyUp, kKeyEnter}, 4, kMenuEnter},
      {"Down on the last wraps when it fits", 4, 4, {kKeyDown, kKeyEnter}, 1, kMenuEnter},
      {"Up on the first stays when it scrolls", 30, 1, {kKeyUp, kKeyEnter}, 1, kMenuEnter},
      {"Down on the last stays when it scrolls", 30, 30, {kKeyDown, kKeyEnter}, 30, kMenuEnter},
      {"End and Home", 30, 3, {kKeyEnd, kKeyEnter}, 30, kMenuEnter},
      {"Home", 30, 20, {kKeyHome, kKeyEnter}, 1, kMenuEnter},
      {"PgDn keeps the row in the box", 50, 2, {kKeyPgDn, kKeyEnter}, 2 + 18, kMenuEnter},
      {"PgDn stops at the last page", 50, 2, {kKeyPgDn, kKeyPgDn, kKeyEnter}, 2 + 32, kMenuEnter},
      {"PgUp goes back a page",
       50,
       2,
       {kKeyPgDn, kKeyPgDn, kKeyPgUp, kKeyEnter},
       2 + 14,
       kMenuEnter},
      {"PgUp on the first page does nothing", 30, 5, {kKeyPgUp, kKeyEnter}, 5, kMenuEnter},
      {"first letter, either case", 6, 1, {'D', kKeyEnter}, 4, kMenuEnter},
      {"no match: no move", 6, 2, {'z', kKeyEnter}, 2, kMenuEnter},
      {"Esc", 4, 3, {kKeyDown, kKeyEsc}, 4, kMenuEsc},
      {"Ins", 4, 1, {kKeyIns}, 1, kMenuIns},
      {"other keys are ignored", 4, 1, {kKeyF1, '~', kKeyEnter}, 1, kMenuEnter},
  };
  for (const menucase& c : cases) {
    // Rows 5..: with the bottom limit 24 the box shows 18 of 30 items.
    const menurun r = runmenu(letters(c.n), c.start, c.keys);
    EXPECT_EQ(r.choice, c.want) << c.name;
    EXPECT_EQ(r.key, c.wantkey) << c.name;
    EXPECT_TRUE(cfgtest::current().keys.empty()) << c.name;
  }
}

TEST(VertMenu, LettersStepThroughTheMatchesAndWrap) {
  const std::vector<std::string> kinds = {
      "", "GAP   ", "PCBoard 11.8", "Phoenix", "PCBoard 12.1", "Spitfire", "PCBoard 14.0"};
  const int want[] = {2, 3, 4, 6, 2};
  for (int presses = 1; presses <= 5; ++presses) {
    std::vector<int> keys(static_cast<std::size_t>(presses), presses % 2 ? 'p' : 'P');
    keys.push_back(kKeyEnter);
    EXPECT_EQ(runmenu(kinds, 1, keys, 3, 10, 0, 12).choice, want[presses - 1]) << presses;
  }
}

TEST(VertMenu, SeparatorsBecomeLinesAndAreSkipped) {
  const menurun r = runmenu({"", "one", "-", "two"}, 1, {kKeyDown, kKeyEnter});
  EXPECT_EQ(r.choice, 3);
  EXPECT_EQ(r.items[2], std::string(6, '\xC4'));
  EXPECT_EQ(runmenu({"", "one", "-", "two"}, 3, {kKeyUp, kKeyEnter}).choice, 1);
}

TEST(VertMenu, DrawsTheBoxAndTheHighlightAndGivesTheScreenBack) {
  cfgtest::start({kKeyDown});
  cfgtest::pattern();
  const auto before = cfgtest::picture();
  cursorat(5, 10);
  std::vector<std::string> items = letters(3);
  int choice = 1;
  char key = 0;
  // Look at the screen when the second key is asked for.
  setinputsource(
      []() -> int {
        if (!cfgtest::current().keys.empty()) return cfgtest::nextkey();
        // Box: top frame row 5, items rows 6..8, bottom row 9; L = 10, C = 19.
        EXPECT_EQ(cfgtest::ch(5, 10), kFrameTopLeft);
        EXPECT_EQ(cfgtest::ch(5, 19), kFrameTopRight);
        EXPECT_EQ(cfgtest::text(6, 10, 10), "\xBA a100   \xBA");
        EXPECT_EQ(cfgtest::ch(9, 10), kFrameBottomLeft);
        EXPECT_EQ(cfgtest::attr(6, 11), 112);  // the first row is painted back
        for (int c = 11; c <= 18; ++c) EXPECT_EQ(cfgtest::attr(7, c), 31) << c;
        EXPECT_EQ(cfgtest::attr(7, 10), 113);
        EXPECT_EQ(cfgtest::attr(7, 20), 8);  // shadow
        EXPECT_EQ(cfgtest::attr(10, 12), 8);
        return kKeyEnter;
      },
      cfgtest::nextclick);
  vertmenu(items, choice, 6, 0, key, kColours);
  EXPECT_EQ(choice, 2);
  EXPECT_TRUE(cfgtest::same(cfgtest::picture(), before));
}

TEST(VertMenu, AScrollingListShowsArrowsTrackAndThumb) {
  cfgtest::start({kKeyEnd});
  cursorat(5, 10);
  std::vector<std::string> items = letters(30);
  int choice = 1;
  char key = 0;
  setinputsource(
      []() -> int {
        if (!cfgtest::current().keys.empty()) return cfgtest::nextkey();
        // Bottom limit 24: items rows 6..23 (V = 18), the bar in column 19.
        EXPECT_EQ(cfgtest::ch(6, 19), 24);
        EXPECT_EQ(cfgtest::ch(23, 19), 25);
        EXPECT_EQ(cfgtest::attr(6, 19), 0x17);  // frame colours swapped
        EXPECT_EQ(cfgtest::ch(7, 19), 178);     // the thumb left the top
        EXPECT_EQ(cfgtest::ch(22, 19), 8);      // (18 - 3) * 30 / 29 + 6 + 1
        EXPECT_EQ(cfgtest::text(23, 12, 4), "d129");
        EXPECT_EQ(cfgtest::attr(23, 12), 31);
        return kKeyEnter;
      },
      cfgtest::nextclick);
  vertmenu(items, choice, 6, 24, key, kColours);
  EXPECT_EQ(choice, 30);
}

TEST(VertMenu, TheMouseChoosesAndADoubleClickIsEnter) {
  // Two clicks within half a second: Enter on the item the second lands on,
  // whichever item the first was on.
  const struct { int first, second, chosen; } doubles[] = {{8, 8, 3}, {7, 9, 4}, {9, 6, 1}};
  std::vector<std::string> items = letters(4);
  int choice = 1;
  char key = 0;
  for (const auto& d : doubles) {
    cfgtest::start();
    cfgtest::click(d.first, 12);
    cfgtest::click(d.second, 12);
    cursorat(5, 10);
    choice = 1;
    vertmenu(items, choice, 6, 0, key, kColours);
    EXPECT_EQ(choice, d.chosen) << d.first << " " << d.second;
    EXPECT_EQ(key, kMenuEnter) << d.first << " " << d.second;
  }

  cfgtest::start();
  cfgtest::current().clickstep = 0.6;  // too slow for a double click
  cfgtest::click(7, 12);
  cfgtest::click(7, 12);
  cfgtest::click(1, 1);        // outside: nothing
  cfgtest::click(1, 1, true);  // the right button is Esc
  cursorat(5, 10);
  choice = 1;
  vertmenu(items, choice, 6, 0, key, kColours);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(key, kMenuEsc);
}

TEST(VertMenu, ClicksOnTheScrollBarPageAndStep) {
  // No keys: the menu ends (as with Esc) once the clicks are used up.
  cfgtest::start();
  cfgtest::click(23, 19);  // bottom arrow: the choice moves to the last row but one, then down
  cursorat(5, 10);
  std::vector<std::string> items = letters(30);
  int choice = 1;
  char key = 0;
  vertmenu(items, choice, 6, 24, key, kColours);
  EXPECT_EQ(choice, 18);

  cfgtest::start();
  cfgtest::click(20, 19);  // the track below the thumb: a page down, to the last page
  cursorat(5, 10);
  choice = 1;
  vertmenu(items, choice, 6, 24, key, kColours);
  EXPECT_EQ(choice, 13);  // the last page starts at item 13 of 30
}

}  // namespace
