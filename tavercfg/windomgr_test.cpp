/*
 * Compares whole screen pictures taken before and after windows open and close, and checks how
 * given and automatic numbers move the level. Windows are closed innermost first, since each one
 * restores what it covered.
 */
#include "tavercfg/windomgr.h"

#include <gtest/gtest.h>

#include "tavercfg/cfg_testkit.h"
#include "tavercfg/msgbox.h"
#include "tavercfg/screenops.h"

namespace {

TEST(WindoMgr, ClosingGivesBackExactlyWhatWasUnder) {
  cfgtest::start();
  cfgtest::pattern();
  const auto before = cfgtest::picture();
  ASSERT_EQ(windowopen(1, rectof(4, 2, 20, 78), 31), 1);
  EXPECT_EQ(cfgtest::ch(4, 2), kFrameTopLeft);
  EXPECT_EQ(cfgtest::ch(20, 78), kFrameBottomRight);
  EXPECT_EQ(cfgtest::text(5, 3, 3), "   ");
  EXPECT_EQ(cfgtest::attr(5, 3), 31);
  const auto withone = cfgtest::picture();
  ASSERT_EQ(windowopen(3, rectof(11, 31, 13, 49), 113), 3);
  cursorat(15, 1);
  msgbox("inside the window", 17, screencfgrecord{});
  msgbox("", 0, screencfgrecord{});
  windowclose(3);
  EXPECT_TRUE(cfgtest::same(cfgtest::picture(), withone));
  windowclose(1);
  EXPECT_TRUE(cfgtest::same(cfgtest::picture(), before));
  windowclose(1);  // not open: nothing happens
  EXPECT_TRUE(cfgtest::same(cfgtest::picture(), before));
}

TEST(WindoMgr, NumbersAndLevels) {
  cfgtest::start();
  // The level outlives a test, so the checks count from whatever it is now instead of from 0.
  const int base = windowlevel();
  const int n = windowopen(0, rectof(1, 1, 3, 3), 0);  // number 0 takes the next level
  EXPECT_EQ(n, base + 1);
  EXPECT_EQ(cfgtest::ch(1, 1), ' ');                    // attribute 0: no frame
  EXPECT_EQ(windowopen(11, rectof(1, 1, 3, 3), 7), 0);  // beyond 10: nothing
  EXPECT_EQ(windowlevel(), base + 1);
  // A number above the next level raises the level to it.
  EXPECT_EQ(windowopen(base + 4, rectof(5, 5, 7, 7), 7), base + 4);
  EXPECT_EQ(windowlevel(), base + 4);
  windowclose(base + 4);
  windowclose(n);
  // Opening took the level from base + 1 to base + 4, while each close lowers it by one: base + 4
  // - 2 = base + 2.
  EXPECT_EQ(windowlevel(), base + 2);
}

}  // namespace
