// The renderer's pure step: which cells changed since the frame drawn last.
#include "platform/screen/diff.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen/screen.h"

using namespace platform;

namespace {

std::string chars(const cellrun& run) {
  std::string s;
  for (const cell c : run.cells) s += static_cast<char>(c.ch);
  return s;
}

// The runs as "row,col:text" items, to compare at a glance.
std::string describe(const std::vector<cellrun>& runs) {
  std::string s;
  for (const cellrun& run : runs)
    s += std::to_string(run.row) + "," + std::to_string(run.col) + ":" + chars(run) + " ";
  return s;
}

class ScreenDiffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screenreset(25);
    framechanges(frame(), drawn, 0, 80);  // everything drawn once
  }
  drawnframe drawn;
};

TEST_F(ScreenDiffTest, FirstDrawGivesEveryCellThenNothing) {
  drawnframe fresh;
  consoleout("hello");
  const std::vector<cellrun> runs = framechanges(frame(), fresh, 0, 80);
  ASSERT_EQ(runs.size(), 25u);
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(runs[static_cast<size_t>(row)].row, row);
    EXPECT_EQ(runs[static_cast<size_t>(row)].col, 0);
    EXPECT_EQ(chars(runs[static_cast<size_t>(row)]), screenrowtext(row + 1));
  }
  EXPECT_TRUE(framechanges(frame(), fresh, 0, 80).empty());
}

TEST_F(ScreenDiffTest, ChangedCellsComeAsRunsAlongTheRows) {
  consoleout("ab");
  videowrite("xyz", 4, 6, 0x1F);
  videowrite("q", 4, 11, 0xFF);
  videowrite(" ", 9, 1, 0xFF);          // the same as before: no change
  screenpaint({20, 79, 21, 80}, 0x08);  // attributes alone are changes too
  const std::vector<cellrun> runs = framechanges(frame(), drawn, 0, 80);
  EXPECT_EQ(describe(runs), "0,0:ab 3,5:xyz 3,10:q 19,78:   20,78:   ");
  EXPECT_EQ(runs[1].cells[0].attr, 0x1F);
  EXPECT_EQ(runs[3].cells[1].attr, 0x08);
  EXPECT_TRUE(framechanges(frame(), drawn, 0, 80).empty());
}

TEST_F(ScreenDiffTest, ReplayingTheRunsGivesTheFrameAfterScrollsAndEdits) {
  // What a terminal shows: the runs of each step put where they say.
  std::vector<std::string> shown(25, std::string(80, ' '));
  uint32_t seed = 12345;
  for (int step = 0; step < 60; ++step) {
    seed = seed * 1103515245u + 12345u;
    const int row = static_cast<int>(seed >> 16) % 25 + 1;
    const int col = static_cast<int>(seed >> 8) % 80 + 1;
    if (step % 2 == 0) consoleout("line " + std::to_string(step) + "\r\n");  // scrolls later on
    videowrite(std::string(static_cast<size_t>(step % 7), static_cast<char>('a' + step % 26)), row,
               col, 0xFF);
    for (const cellrun& run : framechanges(frame(), drawn, 0, 80)) {
      for (size_t i = 0; i < run.cells.size(); ++i) {
        char& c = shown[static_cast<size_t>(run.row)][static_cast<size_t>(run.col) + i];
        EXPECT_NE(c, static_cast<char>(run.cells[i].ch)) << "an unchanged cell was sent";
        c = static_cast<char>(run.cells[i].ch);
      }
    }
    for (int r = 1; r <= 25; ++r)
      ASSERT_EQ(shown[static_cast<size_t>(r - 1)], screenrowtext(r)) << "step " << step;
  }
}

TEST_F(ScreenDiffTest, ANarrowOrShortViewGetsItsPart) {
  // A terminal of 20 rows and 70 columns shows frame rows 6..25.
  videowrite("edge", 25, 70, 0xFF);  // columns 70..73: only 70 is in view
  std::vector<cellrun> runs = framechanges(frame(), drawn, 5, 70);
  ASSERT_EQ(runs.size(), 20u);  // a new offset: everything again
  EXPECT_EQ(runs.front().row, 0);
  EXPECT_EQ(runs.back().row, 19);
  EXPECT_EQ(runs.back().cells.size(), 70u);
  EXPECT_EQ(runs.back().cells.back().ch, 'e');
  videowrite("x", 10, 75, 0xFF);  // outside the view
  videowrite("y", 3, 1, 0xFF);    // above it
  videowrite("z", 10, 1, 0xFF);
  EXPECT_EQ(describe(framechanges(frame(), drawn, 5, 70)), "4,0:z ");
}

}  // namespace
