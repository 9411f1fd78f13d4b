/*
 * Runs the status area against the platform's screen and reads back text, colours and cursor. The
 * fixture gives each test a fresh session record and a cleared screen, and the tests then change
 * single fields of dorparm before drawing. Screen rows are read counting from 1 while the cursor
 * counts from 0, so cursor row 9 is screen row 10.
 */
#include "tavernix/statusline.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen/screen.h"
#include "tavernix/session.h"

namespace {

std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

const std::string kSecond = pad("[F8] = Return to BBS  [F9] = Display On/Off", 79);

class StatusLine : public ::testing::Test {
 protected:
  // The blanks around the name check that it is trimmed before it is padded to 28. Port 1 shows as
  // COM2, since the line prints comport + 1.
  void SetUp() override {
    dorparm = dorparmrecord{};
    dorparm.tavernix.comport = 1;
    dorparm.tavernix.snoop = -1;
    dorparm.localrows = 25;
    dorparm.statusrow = 25;
    setfield(dorparm.username, "  JOHN SMITH ");
    setfield(dorparm.privname, "Normal");
    setfield(dorparm.graphics, "  ANSI  ");
    dorparm.userbaud = 2400;
    dorparm.doorbaud = 19200;
    dorparm.timeleft = 45;
    platform::screenclear();
  }
  // Column 80 is dropped because the status lines are 79 wide.
  std::string row(int r) { return platform::screenrowtext(r).substr(0, 79); }
  void cursor(int& r, int& c) { platform::cursorget(r, c); }
};

TEST_F(StatusLine, DrawsBothLinesBlackOnGreyAndPutsTheCursorBack) {
  platform::cursorset(5, 10);
  statusline();
  // Name to 28, two blanks, privilege, blank, graphics, port and rates, blanks
  // to 70, minutes right-aligned in five, " min".
  EXPECT_EQ(row(24), pad(pad("JOHN SMITH", 28) + "  Normal   ANSI  COM2 at 2400b (19200b)", 70) +
                         "   45 min");
  EXPECT_EQ(row(25), kSecond);
  // Attribute 0x70 is black on grey, 0x07 the normal grey on black; each of the 79 columns is
  // checked, so the padding blanks must be coloured too.
  for (int col = 1; col <= 79; ++col) {
    EXPECT_EQ(platform::screencell(24, col).attr, 0x70) << col;
    EXPECT_EQ(platform::screencell(25, col).attr, 0x70) << col;
  }
  EXPECT_EQ(platform::screencell(24, 80).attr, 0x07);  // column 80 untouched
  int r, c;
  cursor(r, c);
  EXPECT_EQ(r, 5);
  EXPECT_EQ(c, 10);
  EXPECT_EQ(fieldrtrim(dorparm.area), "Writing to screen");  // the last screenwrite's
}

TEST_F(StatusLine, FirstLineVariants) {
  struct variant {
    int comport;
    std::string name;
    int32_t userbaud, doorbaud;
    int16_t timeleft;
    std::string want;
  } rows[] = {
      {255, "Sysop", 0, 0, -5,
       pad(pad("Sysop", 28) + "  Normal   ANSI  Local at 0b (0b)", 70) + "   -5 min"},
      {0, "Bartholomew Fitzgerald-Smythe III", 2400, 2400, 10,
       pad("Bartholomew Fitzgerald-Smyth  Normal   ANSI  COM1 at 2400b (2400b)", 70) + "   10 min"},
      // Rates too long for the 70 columns: cut, so the minutes stay and the line is 79.
      {0, "X", 1152000, 11520000, 12345,
       pad(pad("X", 28) + "  Normal   ANSI  COM1 at 1152000b (11520000b)", 70) + "12345 min"},
      {0, "X", 1152000, 11520000, -32768,
       pad(pad("X", 28) + "  Normal   ANSI  COM1 at 1152000b (11520000b)", 69) + "-32768 min"},
  };
  for (const variant& v : rows) {
    dorparm.tavernix.comport = static_cast<int16_t>(v.comport);
    setfield(dorparm.username, v.name);
    dorparm.userbaud = v.userbaud;
    dorparm.doorbaud = v.doorbaud;
    dorparm.timeleft = v.timeleft;
    statusline();
    EXPECT_EQ(row(24), v.want) << v.name;
  }
}

TEST_F(StatusLine, DisplayOffDrawsNothingAndTheRowFollowsTheCursor) {
  dorparm.tavernix.snoop = 0;
  platform::cursorset(9, 3);
  setstatusrow();
  // With the display off the row comes from the cursor: 9 + 2 = 11. The difference of 2 also keeps
  // statusline from scrolling.
  EXPECT_EQ(dorparm.statusrow, 11);
  statusline();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), std::string(79, ' ')) << r;
  int r, c;
  cursor(r, c);
  EXPECT_EQ(r, 9);
  EXPECT_EQ(c, 3);
  // Forced display (overwrite) shows the first line only.
  dorparm.overwrite = -1;
  statusline();
  // The first line goes to cursor row 11 - 2 = 9, which is screen row 10.
  EXPECT_EQ(row(10).substr(0, 10), "JOHN SMITH");
  EXPECT_EQ(row(11), std::string(79, ' '));
  dorparm.tavernix.snoop = -1;
  setstatusrow();
  EXPECT_EQ(dorparm.statusrow, 25);
}

TEST_F(StatusLine, CursorOnTheLastRowScrollsAndReturnsToItsText) {
  platform::cursorset(24, 0);
  platform::consoleout("Your Selection ? ");
  statusline();
  // The prompt moved up two rows with the scroll; the cursor follows it.
  EXPECT_EQ(row(23), pad("Your Selection ? ", 79));
  EXPECT_EQ(row(25), kSecond);
  int r, c;
  cursor(r, c);
  // The cursor started on row 24, the last one, and followed its text up two rows. Column 17 is
  // the length of the prompt.
  EXPECT_EQ(r, 22);
  EXPECT_EQ(c, 17);
}

}  // namespace
