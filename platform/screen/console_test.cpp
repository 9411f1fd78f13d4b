#include <gtest/gtest.h>

#include <string>

#include "platform/screen/screen.h"

using namespace platform;

namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { screenreset(25); }

  static std::string row(int r) { return screenrowtext(r); }
  // The row's text with trailing blanks cut.
  static std::string text(int r) {
    std::string t = screenrowtext(r);
    return t.substr(0, t.find_last_not_of(' ') + 1);
  }
  static std::pair<int, int> cursor() {
    int r = 0, c = 0;
    cursorget(r, c);
    return {r, c};
  }
};

TEST_F(ConsoleTest, PrintableBytesAndControls) {
  consoleout("AB\rC\nD\bE");
  EXPECT_EQ(text(1), "CB");
  EXPECT_EQ(text(2), " E");  // LF keeps the column; BS moves left without erasing
  EXPECT_EQ(cursor(), std::make_pair(1, 2));
  consoleout("\b\b\bX");  // BS stops at column 1
  EXPECT_EQ(text(2), "XE");
  // Every other byte is a glyph: smiley, arrows, NUL, house, box drawing.
  screenreset(25);
  consoleout(std::string("\x01\x1A\x00\x7F\xC9\xFF", 6));
  EXPECT_EQ(row(1).substr(0, 6), std::string("\x01\x1A\x00\x7F\xC9\xFF", 6));
  // BEL shows nothing.
  consoleout("\a");
  EXPECT_EQ(cursor(), std::make_pair(0, 6));
}

TEST_F(ConsoleTest, TabWritesBlanksToTheNextMultipleOfEight) {
  consoleout("XXXXXXXXXX");  // cells 0-9 marked
  consoleout("\rab\tc\t\td");
  EXPECT_EQ(text(1), "ab      c               d");
  cursorset(0, 78);
  consoleout("\t");
  EXPECT_EQ(cursor(), std::make_pair(1, 0));
}

TEST_F(ConsoleTest, WrapsAtColumnEightyAndScrollsAtTheBottom) {
  consoleout(std::string(80, 'a') + "b");
  EXPECT_EQ(row(1), std::string(80, 'a'));
  EXPECT_EQ(text(2), "b");
  screenreset(25);
  for (int i = 1; i <= 25; ++i) consoleout("line " + std::to_string(i) + "\r\n");
  EXPECT_EQ(text(1), "line 2");
  EXPECT_EQ(text(24), "line 25");
  EXPECT_EQ(text(25), "");
  EXPECT_EQ(cursor(), std::make_pair(24, 0));
  // A full bottom row scrolls as soon as its last cell is written.
  screenreset(25);
  cursorset(24, 0);
  consoleout("\x1b[44m" + std::string(80, 'z'));
  EXPECT_EQ(row(24), std::string(80, 'z'));
  EXPECT_EQ(text(25), "");
  EXPECT_EQ(screencell(25, 1).attr, 0x17);  // the new row takes the current colour
  EXPECT_EQ(cursor(), std::make_pair(24, 0));
}

TEST_F(ConsoleTest, EveryEditAfterScrollingLandsOnTheShownRow) {
  for (int i = 1; i <= 30; ++i) consoleout("line " + std::to_string(i) + "\r\n");
  EXPECT_EQ(text(1), "line 7");
  EXPECT_EQ(text(24), "line 30");
  consoleout("\x1b[3;6H\x1b[Kx\ty");
  EXPECT_EQ(text(3), "line x  y");
  videowrite("V", 5, 1, 0x1F);
  EXPECT_EQ(text(5), "Vine 11");
  EXPECT_EQ(screencell(5, 1).attr, 0x1F);
  consoleout("\x1b[25;1H" + std::string(80, 'z') + "w");  // wraps and scrolls again
  EXPECT_EQ(text(1), "line 8");
  EXPECT_EQ(row(24), std::string(80, 'z'));
  EXPECT_EQ(text(25), "w");
  consoleout("\x1b[44m\x1b[2J");
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(text(r), "") << r;
  EXPECT_EQ(screencell(25, 80).attr, 0x17);
  consoleout("top");
  EXPECT_EQ(text(1), "top");
}

TEST_F(ConsoleTest, CursorMovesClampAndDefault) {
  struct movecase {
    const char* seq;
    int row, col;  // from 0, starting at (10, 40)
  } cases[] = {
      {"\x1b[A", 9, 40},       {"\x1b[3A", 7, 40},
      {"\x1b[99A", 0, 40},     {"\x1b[B", 11, 40},
      {"\x1b[0B", 11, 40},     {"\x1b[99B", 24, 40},
      {"\x1b[C", 10, 41},      {"\x1b[500C", 10, 79},
      {"\x1b[D", 10, 39},      {"\x1b[99D", 10, 0},
      {"\x1b[H", 0, 0},        {"\x1b[5;10H", 4, 9},
      {"\x1b[5H", 4, 0},       {"\x1b[;10H", 0, 9},
      {"\x1b[0;0f", 0, 0},     {"\x1b[12;34f", 11, 33},
      {"\x1b[99;99H", 24, 79}, {"\x1b[99999999999999999999;5H", 24, 4},  // huge values are clamped
  };
  for (const auto& c : cases) {
    cursorset(10, 40);
    consoleout(c.seq);
    EXPECT_EQ(cursor(), std::make_pair(c.row, c.col)) << c.seq + 1;
  }
}

TEST_F(ConsoleTest, EraseDisplayAndLine) {
  consoleout("\x1b[44mhello\r\nworld");
  consoleout("\x1b[2J");
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(text(r), "");
  EXPECT_EQ(cursor(), std::make_pair(0, 0));
  EXPECT_EQ(screencell(3, 3).attr, 0x17);  // cleared in the current colour
  consoleout("\x1b[0mabcdefgh\x1b[4D\x1b[K");
  EXPECT_EQ(text(1), "abcd");
  EXPECT_EQ(cursor(), std::make_pair(0, 4));
  EXPECT_EQ(screencell(1, 80).attr, 0x07);
}

TEST_F(ConsoleTest, GraphicRenditionGivesPcAttributes) {
  struct sgrcase {
    const char* seq;
    uint8_t attr;
  } cases[] = {
      {"", 0x07},
      {"\x1b[0m", 0x07},
      {"\x1b[m", 0x07},
      {"\x1b[1m", 0x0F},
      {"\x1b[5m", 0x87},
      {"\x1b[7m", 0x70},
      {"\x1b[8m", 0x00},
      {"\x1b[31m", 0x04},
      {"\x1b[32m", 0x02},
      {"\x1b[33m", 0x06},
      {"\x1b[34m", 0x01},
      {"\x1b[35m", 0x05},
      {"\x1b[36m", 0x03},
      {"\x1b[37m", 0x07},
      {"\x1b[30;41m", 0x40},
      {"\x1b[44m", 0x17},
      {"\x1b[1;33;44m", 0x1E},
      {"\x1b[1;32;40m", 0x0A},
      {"\x1b[0;30;47m", 0x70},
      {"\x1b[1;31m\x1b[0;36m", 0x03},  // 0 resets bold too
      {"\x1b[5;1;37;41m", 0xCF},
      {"\x1b[34;46;7m", 0x13},       // reverse swaps the colours
      {"\x1b[1;31;99;1000m", 0x0C},  // unknown numbers are ignored
  };
  for (const auto& c : cases) {
    screenreset(25);
    consoleout(std::string(c.seq) + "x");
    EXPECT_EQ(screencell(1, 1).ch, 'x') << c.seq;
    EXPECT_EQ(screencell(1, 1).attr, c.attr) << (c.seq[0] ? c.seq + 1 : "none");
  }
}

TEST_F(ConsoleTest, SaveAndRestoreCursor) {
  consoleout("ab\x1b[s\x1b[10;20Hxy\x1b[uc");
  EXPECT_EQ(text(1), "abc");
  EXPECT_EQ(screencell(10, 20).ch, 'x');
  EXPECT_EQ(cursor(), std::make_pair(0, 3));
}

TEST_F(ConsoleTest, SequencesSplitAcrossCalls) {
  const std::string seq = "\x1b[1;33;44mA\x1b[3;7HB";
  for (size_t cut = 0; cut <= seq.size(); ++cut) {
    screenreset(25);
    consoleout(seq.substr(0, cut));
    consoleout(seq.substr(cut));
    EXPECT_EQ(screencell(1, 1).ch, 'A') << cut;
    EXPECT_EQ(screencell(1, 1).attr, 0x1E) << cut;
    EXPECT_EQ(screencell(3, 7).ch, 'B') << cut;
  }
  // Byte by byte.
  screenreset(25);
  for (char c : seq) consoleout(std::string(1, c));
  EXPECT_EQ(screencell(3, 7).ch, 'B');
  EXPECT_EQ(screencell(3, 7).attr, 0x1E);
}

TEST_F(ConsoleTest, MalformedSequencesAreConsumedWithoutLosingText) {
  // Unknown finals and private modes do nothing visible.
  consoleout("\x1b[=7h\x1b[?25l\x1b[6n\x1b[1J\x1b[2 qok");
  EXPECT_EQ(text(1), "ok");
  // A byte that cannot be in a sequence ends it and is shown.
  screenreset(25);
  consoleout("\x1b[12\r\nnext");
  EXPECT_EQ(text(1), "");
  EXPECT_EQ(text(2), "next");
  // ESC not followed by [ is dropped, the next byte shown.
  screenreset(25);
  consoleout("\x1bQa\x1b\x1b[1mb");
  EXPECT_EQ(text(1), "Qab");
  EXPECT_EQ(screencell(1, 3).attr, 0x0F);
  // Endless parameters stay bounded and the stream goes on.
  screenreset(25);
  std::string flood = "\x1b[";
  for (int i = 0; i < 5000; ++i) flood += "9;";
  consoleout(flood + "31mred");
  EXPECT_EQ(text(1), "red");
  // Any byte soup: no crash, the cursor stays on the screen.
  screenreset(25);
  std::string soup;
  for (int i = 0; i < 20000; ++i) soup += static_cast<char>((i * 7919 + i / 13) & 0xFF);
  consoleout(soup);
  auto [r, c] = cursor();
  EXPECT_TRUE(r >= 0 && r < 25 && c >= 0 && c < 80);
}

TEST_F(ConsoleTest, StatusLineStyleWrite) {
  consoleout("menu text");
  cursorset(23, 0);
  const std::string line(79, 'S');
  consoleout("\x1b[0;30;47m" + line + "\x1b[0m");
  EXPECT_EQ(row(24), line + " ");
  EXPECT_EQ(screencell(24, 1).attr, 0x70);
  EXPECT_EQ(screencell(24, 79).attr, 0x70);
  EXPECT_EQ(screencell(24, 80).attr, 0x07);
  EXPECT_EQ(cursor(), std::make_pair(23, 79));  // 79 characters: no wrap, no scroll
  EXPECT_EQ(text(1), "menu text");
  consoleout("x");  // the reset attribute applies afterwards
  EXPECT_EQ(screencell(24, 80).attr, 0x07);
}

TEST_F(ConsoleTest, VideoWriteAtTheIdleCounterPlace) {
  videowrite(" 12 ", 25, 77, 0x7F);
  EXPECT_EQ(screenrowtext(25).substr(76), " 12 ");
  for (int col = 77; col <= 80; ++col) EXPECT_EQ(screencell(25, col).attr, 0x7F);
  EXPECT_EQ(screencell(25, 76).attr, 0x07);
  EXPECT_EQ(cursor(), std::make_pair(0, 0));  // the cursor does not move
  // Attribute FFh keeps what the cells had.
  videowrite("ab", 25, 77, 0xFF);
  EXPECT_EQ(screencell(25, 77).ch, 'a');
  EXPECT_EQ(screencell(25, 77).attr, 0x7F);
  // Clipped at the right edge and outside the screen, never wrapped.
  videowrite("123456", 25, 77, 0x1F);
  EXPECT_EQ(screenrowtext(25).substr(76), "1234");
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(text(r), "");
  videowrite("xyz", 3, -1, 0x07);
  EXPECT_EQ(text(3), "z");
  videowrite("nothing", 26, 1, 0x07);
  videowrite("nothing", 0, 1, 0x07);
  videowrite("nothing", 5, 81, 0x07);
  EXPECT_EQ(text(5), "");
}

TEST_F(ConsoleTest, CursorSetClampsAndClearHomes) {
  cursorset(-3, 200);
  EXPECT_EQ(cursor(), std::make_pair(0, 79));
  cursorset(99, -1);
  EXPECT_EQ(cursor(), std::make_pair(24, 0));
  consoleout("\x1b[1;44mtext");
  screenclear();
  EXPECT_EQ(cursor(), std::make_pair(0, 0));
  EXPECT_EQ(text(25), "");
  EXPECT_EQ(screencell(25, 1).attr, 0x07);
  EXPECT_EQ(screencell(0, 1).ch, ' ');  // outside: blank
  EXPECT_EQ(screenrowtext(26), "");
}

TEST_F(ConsoleTest, MoreRowsMoveTheBottom) {
  screenreset(50);
  EXPECT_EQ(screenrows(), 50);
  cursorset(99, 0);
  EXPECT_EQ(cursor(), std::make_pair(49, 0));
  consoleout("a\r\nb");
  EXPECT_EQ(text(49), "a");
  EXPECT_EQ(text(50), "b");
  screenreset(200);
  EXPECT_EQ(screenrows(), 50);
  screenreset(10);
  EXPECT_EQ(screenrows(), 25);
  EXPECT_EQ(screencols(), 80);
}

// Text goes in eight bytes at a time where it can: a control byte anywhere
// in a block, and the glyphs just above the control bytes, must come out as
// if each byte were written alone.
TEST_F(ConsoleTest, BlocksOfTextActLikeSingleBytes) {
  const std::string glyphs =
      std::string("\x1c\x1d\x1e\x1f\x7f\x80\xff ", 8) + "abcdefghijklmnopqrstuvwxyz";
  for (const char control : {'\r', '\n', '\b', '\a', '\t', '\x1b'}) {
    for (size_t at = 0; at <= 24; ++at) {
      std::string text = glyphs.substr(0, at) + control + "[1;44m" + glyphs;
      text = text + text + text;  // wraps past column 80
      screenreset(25);
      cursorset(0, static_cast<int>(at % 8));
      consoleout(text);
      std::string whole;
      for (int r = 1; r <= 3; ++r) whole += row(r);
      const std::pair<int, int> wholecursor = cursor();
      const cell colour = screencell(2, 1);
      screenreset(25);
      cursorset(0, static_cast<int>(at % 8));
      for (const char ch : text) consoleout(std::string(1, ch));
      std::string single;
      for (int r = 1; r <= 3; ++r) single += row(r);
      EXPECT_EQ(whole, single) << int(control) << " at " << at;
      EXPECT_EQ(wholecursor, cursor()) << int(control) << " at " << at;
      EXPECT_EQ(colour.attr, screencell(2, 1).attr) << int(control) << " at " << at;
    }
  }
}

TEST_F(ConsoleTest, HeadlessBeforeStartAndWithCallerOnStdio) {
  EXPECT_TRUE(screenheadless());
  screenstart(true);
  EXPECT_TRUE(screenheadless());
  consoleout("kept");
  screenflush();
  EXPECT_EQ(text(1), "kept");
}

}  // namespace

// A program that knows only the top rows keeps to them: it scrolls there,
// its cursor moves there, and a clear leaves the rows below (a status line).
TEST_F(ConsoleTest, KeepsToItsRowsAboveTheStatusLines) {
  screenreset(26);
  consolesetrows(24);
  videowrite("status", 25, 1, 0x70);
  consoleout("\x1b[30;1Htop");  // a row beyond its screen is its last row
  EXPECT_EQ(cursor(), std::make_pair(23, 3));
  consoleout("\r\nnext");  // the line feed scrolls its rows only
  EXPECT_EQ(text(23), "top");
  EXPECT_EQ(text(24), "next");
  EXPECT_EQ(text(25), "status");
  consoleout("\x1b[5B\x1b[u\x1b[2J");
  EXPECT_EQ(text(24), "");
  EXPECT_EQ(text(25), "status");
  EXPECT_EQ(cursor(), std::make_pair(0, 0));
}
