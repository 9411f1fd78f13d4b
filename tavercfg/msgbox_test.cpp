/*
 * Checks the word splitting on plain strings, then drawing and removal by comparing pictures of a
 * test screen. Boxes stay on msgbox's own stack until removed, so each drawing test takes away
 * what it showed.
 */
#include "tavercfg/msgbox.h"

#include <gtest/gtest.h>

#include "tavercfg/cfg_testkit.h"
#include "tavercfg/screenops.h"

namespace {

// Frame 113 and text 112 differ so that the checks can tell the two apart.
const screencfgrecord kColours{7, 113, 112, 31};

TEST(MsgBox, SplitsAtBlanks) {
  struct split {
    std::string text;
    int width;
    std::vector<std::string> want;
  };
  // At width 8 the cut in "aaa bbb ccc" falls on the first c and moves back to the blank at 7. The
  // blank ending "ab cd " adds no empty line.
  const split cases[] = {
      {"Unable to locate this directory. Create? [Y/n]",
       48,
       {"Unable to locate this directory. Create? [Y/n]"}},
      {"aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", 8, {"aaa bbb", "ccc"}},
      {"aaa bbbb", 3, {"aaa", "bbb", "b"}},  // a word wider than the box is cut
      {"   lead", 10, {"lead"}},
      {" Create Menu files ? ", 21, {"Create Menu files ? "}},
      {"ab cd ", 2, {"ab", "cd"}},
  };
  for (const split& c : cases) EXPECT_EQ(msgboxlines(c.text, c.width), c.want) << c.text;
}

TEST(MsgBox, DrawsTheFramedTextWithItsShadowAndRemovesIt) {
  cfgtest::start();
  cfgtest::pattern();
  const auto before = cfgtest::picture();
  // One line of text puts the frame on rows 11 to 13 and the shadow on row 14.
  cursorat(11, 1);
  msgbox(" Create Menu files ? ", 21, kColours);
  const int left = 40 - (21 + 4) / 2;  // 28
  EXPECT_TRUE(msgboxshowing());
  EXPECT_EQ(cfgtest::ch(11, left), kFrameTopLeft);
  EXPECT_EQ(cfgtest::ch(11, left + 24), kFrameTopRight);
  EXPECT_EQ(cfgtest::ch(13, left), kFrameBottomLeft);
  EXPECT_EQ(cfgtest::attr(11, left), 113);
  // The leading blank is not shown: the text starts in the box's third column.
  EXPECT_EQ(cfgtest::text(12, left, 25), "\xBA Create Menu files ?   \xBA");
  EXPECT_EQ(cfgtest::attr(12, left + 2), 112);
  EXPECT_EQ(cfgtest::attr(12, left + 1), 113);
  // Shadow: two columns to the right and the row below, characters kept.
  EXPECT_EQ(cfgtest::attr(12, left + 25), 8);
  EXPECT_EQ(cfgtest::attr(13, left + 26), 8);
  // Pictures count from 0 with 80 cells a row. The shadow starts a row below the top, so this cell
  // keeps its background.
  EXPECT_EQ(cfgtest::attr(11, left + 25), before[10 * 80 + left + 24].attr);
  EXPECT_EQ(cfgtest::attr(14, left + 2), 8);
  EXPECT_EQ(cfgtest::attr(14, left + 1), before[13 * 80 + left].attr);
  EXPECT_EQ(cfgtest::ch(14, left + 2), before[13 * 80 + left + 1].ch);

  msgbox("", 0, kColours);
  EXPECT_FALSE(msgboxshowing());
  EXPECT_TRUE(cfgtest::same(cfgtest::picture(), before));
  msgbox("", 0, kColours);  // none showing: nothing changes
  EXPECT_TRUE(cfgtest::same(cfgtest::picture(), before));
}

TEST(MsgBox, BoxesShownOverOthersAreRemovedLatestFirst) {
  cfgtest::start();
  cfgtest::pattern();
  const auto before = cfgtest::picture();
  // The boxes share no rows (20 to 23, then 5 to 8), so the picture shows which one was removed.
  cursorat(20, 1);
  msgbox("a long first message", 20, kColours);
  const auto withfirst = cfgtest::picture();
  cursorat(5, 1);
  msgbox("second", 6, kColours);
  msgbox("", 0, kColours);
  EXPECT_TRUE(cfgtest::same(cfgtest::picture(), withfirst));
  EXPECT_TRUE(msgboxshowing());
  msgbox("", 0, kColours);  // the first box goes too: nothing of it is left
  EXPECT_TRUE(cfgtest::same(cfgtest::picture(), before));
  EXPECT_FALSE(msgboxshowing());
}

}  // namespace
