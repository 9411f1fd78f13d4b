// A node's DOSBox configuration: the drives it mounts, the door's command and
// the text itself.
#include <gtest/gtest.h>

#include "tavernix/runner/dosboxconf.h"

namespace {

// Flattens the plan into one string, such as "C=/srv/dos/c Y=/tools ", in the order of n.drives,
// so one comparison checks letters, directories and mount order. The trailing blank belongs to the
// expected text.
std::string mounts(const dosboxnode& n) {
  std::string s;
  for (const auto& d : n.drives) s += std::string(1, d.letter) + "=" + d.hostdir + " ";
  return s;
}

// The rows fix how letters are given out. The site's Z is left out, the tools take Y, or X when
// the site has Y, and a door directory on no site drive gets a free letter: E when C, D and Y are
// taken. When two drives hold the directory, as /srv and /srv/doors do, the deeper one wins, which
// gives D and "\lord".
TEST(DosboxConf, DrivesFollowTheSiteAndHoldTheDoor) {
  struct tc {
    std::map<char, std::string> site;
    const char* doordir;
    const char* mounts;
    char start;
    const char* startdir;
  } cases[] = {
      {{{'C', "/srv/dos/c"}, {'Z', "/"}},
       "/srv/dos/c/doors/lord",
       "C=/srv/dos/c Y=/tools ",
       'C',
       "\\doors\\lord"},
      {{{'C', "/srv/dos/c/"}}, "/srv/dos/c", "C=/srv/dos/c/ Y=/tools ", 'C', "\\"},
      // A sibling that starts with the drive's name is not on it.
      {{{'C', "/srv/dos/c"}}, "/srv/dos/cc", "C=/srv/dos/c D=/srv/dos/cc Y=/tools ", 'D', "\\"},
      {{{'C', "/srv"}, {'D', "/srv/doors"}},
       "/srv/doors/lord",
       "C=/srv D=/srv/doors Y=/tools ",
       'D',
       "\\lord"},
      {{{'C', "/a"}, {'D', "/b"}, {'Y', "/y"}},
       "/home/bbs",
       "C=/a D=/b Y=/y E=/home/bbs X=/tools ",
       'E',
       "\\"},
      {{{'C', "/"}}, "/srv/x", "C=/ Y=/tools ", 'C', "\\srv\\x"},
  };
  for (const auto& c : cases) {
    // A fresh node for each row, so no row can pass on drives planned for the one before.
    dosboxnode n;
    std::string why;
    ASSERT_TRUE(plandosboxdrives(c.site, c.doordir, "/tools", n, why)) << c.doordir << why;
    EXPECT_EQ(mounts(n), c.mounts) << c.doordir;
    EXPECT_EQ(n.startdrive, c.start) << c.doordir;
    EXPECT_EQ(n.startdir, c.startdir) << c.doordir;
  }
}

// A host directory with a double quote is refused because the mount line puts the path between
// double quotes.
TEST(DosboxConf, DrivesThatCannotBeMounted) {
  dosboxnode n;
  std::string why;
  EXPECT_FALSE(plandosboxdrives({{'C', "/srv/\"x"}}, "/srv", "/tools", n, why));
  EXPECT_NE(why.find("double quote"), std::string::npos) << why;
  std::map<char, std::string> all;
  // A to Y are all taken and Z is not given out, so /elsewhere, which lies under none of them,
  // finds no letter.
  for (char l = 'A'; l <= 'Y'; ++l) all[l] = std::string("/d/") + l;
  why.clear();
  EXPECT_FALSE(plandosboxdrives(all, "/elsewhere", "/tools", n, why));
  EXPECT_NE(why.find("no drive letter"), std::string::npos) << why;
}

// The node is 2 in each row, and %N is replaced inside a word too. CALL goes in front unless the
// first word is already call: without it, DOS would not come back from a batch file to the lines
// that follow. "Callout.exe" shows that the whole word must match.
TEST(DosboxConf, Command) {
  struct tc {
    std::vector<std::string> words;
    bool ok;
    const char* want;
  } cases[] = {
      {{"call doors\\lord\\start.bat %N"}, true, "call doors\\lord\\start.bat 2"},
      {{"START.BAT", "%N", "/Q"}, true, "CALL START.BAT 2 /Q"},
      {{"TXTEST", "C:\\DROP\\N%N\\DOOR.SYS"}, true, "CALL TXTEST C:\\DROP\\N2\\DOOR.SYS"},
      {{"Callout.exe"}, true, "CALL Callout.exe"},
      {{}, false, "no DOS command"},
      {{"  "}, false, "no DOS command"},
      {{"GAME\r\nDEL *.*"}, false, "line end"},
  };
  for (const auto& c : cases) {
    std::string cmd, why;
    EXPECT_EQ(dosboxcommand(c.words, 2, cmd, why), c.ok) << c.want;
    if (c.ok)
      EXPECT_EQ(cmd, c.want);
    else
      EXPECT_NE(why.find(c.want), std::string::npos) << why;
  }
}

// The whole text is compared because its order matters: the mounts precede the first use of Y:,
// and "C:" precedes cd, which acts on the current drive.
TEST(DosboxConf, Text) {
  dosboxnode n;
  n.port = 40123;
  n.drives = {{'C', "/srv/dos c"}, {'Y', "/usr/share/tavernix/dos"}};
  n.startdrive = 'C';
  n.startdir = "\\doors\\lord";
  n.toolsdrive = 'Y';
  n.command = "call start.bat 1";
  EXPECT_EQ(dosboxconf(n),
            "[sdl]\nfullscreen=false\noutput=surface\nautolock=false\n"
            "[mixer]\nnosound=true\n"
            "[midi]\nmpu401=none\nmididevice=none\n"
            "[serial]\nserial1=nullmodem server:127.0.0.1 port:40123 usedtr:1 transparent:1\n"
            "[autoexec]\n"
            "mount C \"/srv/dos c\"\n"
            "mount Y \"/usr/share/tavernix/dos\"\n"
            "Y:\\TXWAIT C\n"
            "Y:\\TXOPEN\n"
            "C:\n"
            "cd \\doors\\lord\n"
            "call start.bat 1\n"
            "Y:\\TXWAIT 4\n"
            "exit\n");
}

}  // namespace
