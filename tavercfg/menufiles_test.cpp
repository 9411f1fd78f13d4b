/*
 * Pins the sample menus to the byte: first the layouts in memory, then which file names come out,
 * then the writing to disk. The game and node helpers build the input records, while the entry
 * helpers spell out the expected colour codes on their own, so a changed code in the menu writer
 * fails here. The in-memory tests call samplemenus directly; the last one goes through
 * writesamplemenus and reads the files back from a scratch directory.
 */
#include "tavercfg/menufiles.h"

#include <gtest/gtest.h>

#include "platform/host/testscratch.h"
#include "tavercfg/gamesfile.h"

namespace {

gamrecord game(const std::string& option, const std::string& name) {
  gamrecord g;
  setfield(g.option, option);
  setfield(g.name, name);
  return g;
}

// Starts from the default record, so a test that needs another field, such as the games file, sets
// it afterwards.
prmrecord node(int16_t bbstype, const std::string& ascii, const std::string& ansi) {
  prmrecord p = defaultprm();
  p.bbstype = bbstype;
  setfield(p.asciifile, ascii);
  setfield(p.ansifile, ansi);
  return p;
}

const std::string kCrLf = "\r\n";
const std::string kWelcome = "Welcome to the world of BBS games";
// Colour codes as the files carry them, byte by byte.
const std::string kAvGrey("\x16\x01\x10\x87", 4), kAvBlue("\x16\x01\x10\x89", 4),
    kAvYellow("\x16\x01\x10\x8e", 4), kAvCyan("\x16\x01\x10\x83", 4),
    kAvGreen("\x16\x01\x10\x8a", 4), kAvCls("\x0c\x19\x20\x17", 4);
const std::string kEsc = "\x1b";

// s must not be longer than n: the unsigned difference would wrap to a huge count and the string
// constructor would throw.
std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

// The menus print both fields at full width, 3 characters for the option and 30 for the name, so
// "A" is expected as "A" and two blanks.
std::string avatarentry(const std::string& opt, const std::string& name) {
  return kAvYellow + "[" + kAvCyan + pad(opt, 3) + kAvYellow + "] " + kAvGreen + pad(name, 30);
}
std::string ansientry(const std::string& opt, const std::string& name) {
  return kEsc + "[0;1;33;40m[" + kEsc + "[0;1;36;40m" + pad(opt, 3) + kEsc + "[0;1;33;40m] " +
         kEsc + "[0;1;32;40m" + pad(name, 30);
}
// Three brackets meet here: two are the literal bracket, the third opens the CYAN tag. After the
// option, the YELLOW tag's own bracket is followed by the plain closing one.
std::string tagentry(const std::string& opt, const std::string& name) {
  return "[YELLOW][[[CYAN]" + pad(opt, 3) + "[YELLOW]] [LIGHTGREEN]" + pad(name, 30);
}

TEST(SampleMenus, ThreeGamesForOpusByteForByte) {
  // An odd count: a line end follows the second game, and the closing line end of the file
  // finishes the third game's line.
  const std::vector<gamrecord> games = {game("BYE", "Return to BBS"), game("A", "Arena"),
                                        game("b", "Bank")};
  const std::vector<menufile> files =
      samplemenus(node(1, "c:\\opus\\misc\\tavernix.bbs", "c:\\opus\\misc\\tavernix.gbs"), games);
  ASSERT_EQ(files.size(), 3u);

  EXPECT_EQ(files[0].name, "c:\\opus\\misc\\tavernix.bbs");
  EXPECT_EQ(files[0].bytes, kAvGrey + kAvCls + kAvBlue + kWelcome + kCrLf + " " + kCrLf +
                                avatarentry("BYE", "Return to BBS") + avatarentry("A", "Arena") +
                                kCrLf + avatarentry("b", "Bank") + kCrLf);
  EXPECT_EQ(files[0].shown,
            "Written c:\\opus\\misc\\tavernix.bbs - Text with OECC embedded commands");

  EXPECT_EQ(files[1].name, "c:\\opus\\misc\\tavernix.gbs");
  EXPECT_EQ(files[1].bytes, kEsc + "[0;1;30;40m" + kEsc + "[H" + kEsc + "[2J" + kEsc + "[J" + kEsc +
                                "[0;1;34;40m" + std::string(24, ' ') + kWelcome + kCrLf + " " +
                                kCrLf + ansientry("BYE", "Return to BBS") +
                                ansientry("A", "Arena") + kCrLf + ansientry("b", "Bank") + kCrLf);
  EXPECT_EQ(files[1].shown, "Written c:\\opus\\misc\\tavernix.gbs - Text with ANSI Graphics");

  // The tag file takes its directory and base name from the ASCII file, not from the ANSI one.
  EXPECT_EQ(files[2].name, "c:\\opus\\misc\\tavernix.OEC");
  EXPECT_EQ(files[2].bytes, "[GRAY][CLS][LIGHTBLUE]" + kWelcome + kCrLf + " " + kCrLf +
                                tagentry("BYE", "Return to BBS") + tagentry("A", "Arena") + kCrLf +
                                tagentry("b", "Bank") + kCrLf);
  EXPECT_EQ(files[2].shown,
            "Written c:\\opus\\misc\\tavernix.OEC - Text with OECC Codes - Uncompiled");
}

TEST(SampleMenus, RemoteAccessGetsPlainAsciiAndAnEvenCountAnEmptyLine) {
  // The empty name still takes its 30 blanks in the entry.
  const std::vector<gamrecord> games = {game("A", "Arena"), game("B", "")};
  const std::vector<menufile> files = samplemenus(node(3, "menu.asc", "menu.ans"), games);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].bytes, std::string(20, ' ') + kWelcome + kCrLf + " " + kCrLf + "[A  ] " +
                                pad("Arena", 30) + "[B  ] " + pad("", 30) + kCrLf + kCrLf);
  // Bytes such as the 0x16 that opens an AVATAR colour code would fail this check.
  for (char c : files[0].bytes)
    EXPECT_TRUE(c >= ' ' || c == '\r' || c == '\n') << static_cast<int>(c);
  EXPECT_EQ(files[0].shown, "Written menu.asc - Text with Plain ASCII File");
  // The ANSI and tag files do not depend on the BBS type.
  EXPECT_EQ(files[1].bytes.substr(files[1].bytes.size() - 4), kCrLf + kCrLf);
  EXPECT_EQ(files[2].name, "menu.OEC");
  EXPECT_EQ(files[2].bytes, "[GRAY][CLS][LIGHTBLUE]" + kWelcome + kCrLf + " " + kCrLf +
                                tagentry("A", "Arena") + tagentry("B", "") + kCrLf + kCrLf);
}

TEST(SampleMenus, WhichFilesAreWritten) {
  struct names {
    std::string ascii, ansi;
    std::vector<std::string> want;
  };
  // For "c:\bbs.dir\menu.x.bbs" the search starts after the last separator, at index 11, and stops
  // at the dot at 15, so neither the directory's dot nor the second dot of the name is used. A
  // name with no dot loses its directory too: "menus\plain" gives plain "Tavernix.OEC".
  const names cases[] = {
      {"menu.bbs", "MENU.BBS", {"menu.bbs", "menu.OEC"}},  // one file, as on DOS
      {"", "menu.gbs", {"menu.gbs", "Tavernix.OEC"}},
      {"  ", "", {"Tavernix.OEC"}},
      {"menus\\plain", "", {"menus\\plain", "Tavernix.OEC"}},
      {"c:\\bbs.dir\\menu.x.bbs", "", {"c:\\bbs.dir\\menu.x.bbs", "c:\\bbs.dir\\menu.OEC"}},
      {"/srv/bbs/./m.asc", "", {"/srv/bbs/./m.asc", "/srv/bbs/./m.OEC"}},
  };
  for (const names& c : cases) {
    std::vector<std::string> got;
    // An empty games list will do, since the names depend on the record alone.
    for (const menufile& m : samplemenus(node(1, c.ascii, c.ansi), {})) got.push_back(m.name);
    EXPECT_EQ(got, c.want) << c.ascii;
  }
  // No games: the heading, the blank line and one line end.
  const std::vector<menufile> none = samplemenus(node(3, "m.asc", ""), {});
  EXPECT_EQ(none[0].bytes, std::string(20, ' ') + kWelcome + kCrLf + " " + kCrLf + kCrLf);
}

TEST(SampleMenus, WrittenFromTheGamesFileWhichIsCreatedWhenMissing) {
  platform::testscratch dir(true);
  // The directory nodir is not created, so the ANSI file fails while the files before and after it
  // are still written.
  prmrecord p = node(3, "menu.asc", "nodir\\menu.ans");
  setfield(p.gamefile, "node.gam");
  std::vector<std::string> lines = writesamplemenus(p);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Written menu.asc - Text with Plain ASCII File");
  // Only the start of the line is compared, as the rest is the platform's own error text.
  EXPECT_EQ(lines[1].rfind("Could not write nodir\\menu.ans: ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], "Written menu.OEC - Text with OECC Codes - Uncompiled");
  // The missing games file was created with no bytes in it, and so the menu below has a heading
  // but no entries.
  EXPECT_EQ(platform::testscratch::read(dir / "node.gam"), "");
  EXPECT_EQ(platform::testscratch::read(dir / "menu.asc"),
            std::string(20, ' ') + kWelcome + kCrLf + " " + kCrLf + kCrLf);

  // The second run replaces the menu of the first. One game is an odd count, so no empty line
  // follows it.
  writegames("node.gam", {game("X", "Xanadu")});
  lines = writesamplemenus(p);
  EXPECT_EQ(
      platform::testscratch::read(dir / "menu.asc"),
      std::string(20, ' ') + kWelcome + kCrLf + " " + kCrLf + "[X  ] " + pad("Xanadu", 30) + kCrLf);
}

}  // namespace
