#include "platform/host/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/host/testscratch.h"

namespace platform {
namespace {

std::string portline(const portsetting& p) {
  return p.kind + "|" + p.target + (p.telnet ? "|telnet" : "|raw") +
         (p.negotiate ? "|negotiate" : "") + (p.nocarrier ? "|nocarrier" : "") +
         (p.utf8 ? "|utf8" : "");
}

// The trailing comments each follow a blank and are cut, and the line holding only an indented
// comment vanishes once it is trimmed.
TEST(settings, parsesthedocumentedexample) {
  const std::string text =
      "[drives]\n"
      "C = /home/bbs/dos/c         ; C:\\ and everything under it\n"
      "[ports]                     ; port index of the parameter file (0 = COM1)\n"
      "0 = stdio                   ; the default for every port not listed\n"
      "1 = socket 3                ; an inherited connected socket, descriptor 3\n"
      "2 = listen 127.0.0.1:2323   ; wait for one telnet caller\n"
      "3 = serial /dev/ttyS0       ; add \"nocarrier\" to ignore DCD\n"
      "                            ; add \"raw\" to a socket or listen line\n"
      "[pcboard]\n"
      "sysop_password = MULBERRY   ; the placeholder\n"
      "dat_password = Marigold     ; the placeholder of PCBOARD.DAT 14.0\n";
  const sitesettings s = parsesettings(text, "/etc/tavernix.ini");
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(s.warnings.empty()) << s.warnings.front();
  EXPECT_EQ(s.source, "/etc/tavernix.ini");
  ASSERT_EQ(s.drives.size(), 1u);
  EXPECT_EQ(s.drives.at('C'), "/home/bbs/dos/c");
  EXPECT_EQ(portline(s.port(0)), "stdio||telnet");
  EXPECT_EQ(portline(s.port(1)), "socket|3|telnet");
  EXPECT_EQ(portline(s.port(2)), "listen|127.0.0.1:2323|telnet");
  EXPECT_EQ(portline(s.port(3)), "serial|/dev/ttyS0|telnet");
  EXPECT_EQ(portline(s.port(7)), "stdio||telnet");  // not listed: the default
  // Both values equal the built-in defaults; what these checks show is that the comments behind
  // them did not end up in the passwords.
  EXPECT_EQ(s.sysop_password, "MULBERRY");
  EXPECT_EQ(s.dat_password, "Marigold");
}

TEST(settings, acceptsthespellingsasysopwrites) {
  const std::string text =
      "\xEF\xBB\xBF# written by hand\r\n"
      "\r\n"
      "[Drives]\r\n"
      "  d: = /srv/bbs/d/   # trailing slash dropped\r\n"
      "e=/srv/with;semi#hash\r\n"
      "C = /a\r\n"
      "c = /b\r\n"  // the last one wins
      "[PORTS]\n"
      "4 = LISTEN 2424 RAW\n"
      "5 = socket 0 raw\n"
      "6 = serial /dev/ttyUSB0 nocarrier\n"
      "7 = listen [::1]:2323\n"
      "8 = socket 3 UTF8 raw\n"
      "9 = stdio utf8\n"
      "11 = socket DOOR32 raw\n"
      "12 = socket 3 Negotiate utf8\n"
      "[pcboard]\n"
      "SYSOP_PASSWORD = Se#cret;1\n"
      "dat_password =\n";
  const sitesettings s = parsesettings(text, "x.ini");
  EXPECT_TRUE(s.warnings.empty()) << s.warnings.front();
  EXPECT_EQ(s.drives.at('D'), "/srv/bbs/d");
  EXPECT_EQ(s.drives.at('E'), "/srv/with;semi#hash");
  EXPECT_EQ(s.drives.at('C'), "/b");
  EXPECT_EQ(portline(s.port(4)), "listen|127.0.0.1:2424|raw");
  EXPECT_EQ(portline(s.port(5)), "socket|0|raw");
  EXPECT_EQ(portline(s.port(6)), "serial|/dev/ttyUSB0|telnet|nocarrier");
  EXPECT_EQ(portline(s.port(7)), "listen|[::1]:2323|telnet");
  EXPECT_EQ(portline(s.port(8)), "socket|3|raw|utf8");
  EXPECT_EQ(portline(s.port(9)), "stdio||telnet|utf8");
  EXPECT_EQ(portline(s.port(11)), "socket|door32|raw");
  EXPECT_EQ(portline(s.port(12)), "socket|3|telnet|negotiate|utf8");
  // The line as written, for messages about the port.
  EXPECT_EQ(s.port(4).line, "4 = LISTEN 2424 RAW");
  EXPECT_EQ(s.port(10).line, "10 = stdio (the default)");
  EXPECT_EQ(s.sysop_password, "Se#cret;1");
  EXPECT_EQ(s.dat_password, "");
}

TEST(settings, reportsmalformedlinesandkeepstherest) {
  const std::string text =
      "C = /outside\n"  // 1: before any section
      "[drives]\n"
      "C = /home/bbs/c\n"
      "CC = /x\n"           // 4
      "1 = /x\n"            // 5
      "D = relative/dir\n"  // 6
      "just words\n"        // 7
      "[ports]\n"
      "0 = socket\n"                  // 9
      "1 = socket three\n"            // 10
      "2 = listen 127.0.0.1:99999\n"  // 11
      "3 = telepathy\n"               // 12
      "4 = serial\n"                  // 13
      "5 = stdio raw\n"               // 14
      "6 = socket 3 nocarrier\n"      // 15
      "7 = serial /dev/ttyS0 utf8\n"  // 16
      "255 = stdio\n"                 // 17
      "x = stdio\n"                   // 18
      "8 = listen :23\n"              // 19
      "9 = socket 4\n"
      "10 = socket 3 raw negotiate\n"  // 21
      "11 = listen 23 negotiate\n"     // 22
      "[pcboard]\n"
      "sysop_pasword = typo\n"  // 24
      "= value\n"               // 25
      "[modems\n"               // 26
      "[colours]\n"             // 27
      "red = 4\n"               // silent: its section was reported
      "[pcboard]\n"
      "dat_password = Tulip\n";
  const sitesettings s = parsesettings(text, "/home/bbs/tavernix.ini");
  std::string lines;
  for (const std::string& w : s.warnings) {
    ASSERT_EQ(w.rfind("/home/bbs/tavernix.ini:", 0), 0u) << w;
    const std::string rest = w.substr(23);
    lines += rest.substr(0, rest.find(':')) + " ";
    EXPECT_NE(rest.find(": "), std::string::npos) << w;  // "file:line: message"
  }
  EXPECT_EQ(lines, "1 4 5 6 7 9 10 11 12 13 14 15 16 17 18 19 21 22 24 25 26 27 ");
  EXPECT_EQ(s.drives.size(), 1u);
  EXPECT_EQ(s.drives.at('C'), "/home/bbs/c");
  EXPECT_EQ(s.ports.size(), 1u);
  EXPECT_EQ(portline(s.port(9)), "socket|4|telnet");
  EXPECT_EQ(s.sysop_password, "MULBERRY");
  EXPECT_EQ(s.dat_password, "Tulip");
  EXPECT_NE(s.warnings[8].find("telepathy"), std::string::npos);
}

TEST(settings, emptyorbinarytextgivesdefaults) {
  // The length 5 is given because a plain C string would end at the first NUL and leave nothing to
  // test.
  for (const std::string& text :
       {std::string(), std::string("\0\0\xff\n[", 5), std::string(100000, 'x')}) {
    const sitesettings s = parsesettings(text, "t.ini");
    EXPECT_TRUE(s.drives.empty());
    EXPECT_TRUE(s.ports.empty());
    EXPECT_EQ(s.sysop_password, "MULBERRY");
    // The five-byte text needs both: its first line is no entry and its second an unclosed header.
    // The long row of x is a single line and gives one.
    EXPECT_LE(s.warnings.size(), 2u);
  }
}

// settings() looks in each place of the search order in turn.
class settingssearch : public ::testing::Test {
 protected:
  // The variables are set before resetsettings(), so the next settings() call searches with them
  // and not with the values the test program was started with.
  settingssearch() : s(true) {
    unsetenv("TAVERNIX_INI");
    setenv("XDG_CONFIG_HOME", (s / "config").c_str(), 1);
    setenv("HOME", (s / "home").c_str(), 1);
    resetsettings();
  }
  // This body runs before the members are destroyed, so settings read from the scratch files do
  // not reach the next test.
  ~settingssearch() override { resetsettings(); }
  // Declared before s, so it is built before the constructor body touches these variables and
  // destroyed after s.
  testenv env{"TAVERNIX_INI", "XDG_CONFIG_HOME", "HOME"};
  testscratch s;
};

// Files of lower rank stay in place while one of higher rank is added or named, so each step
// proves precedence and not mere presence. resetsettings() has to come before each new look-up, or
// the cached copy would answer.
TEST_F(settingssearch, followsthesearchorder) {
  s.mkdir("config/tavernix");
  s.mkdir("home/.config/tavernix");
  s.file("config/tavernix/tavernix.ini", "[drives]\nC = /from/xdg\n");
  s.file("home/.config/tavernix/tavernix.ini", "[drives]\nC = /from/home\n");
  s.file("named.ini", "[drives]\nC = /from/named\n");

  // No tavernix.ini is in the working directory yet, so the search passes on to the XDG directory.
  EXPECT_EQ(settings().drives.at('C'), "/from/xdg");
  EXPECT_EQ(settings().source, s / "config/tavernix/tavernix.ini");

  resetsettings();
  // Without the variable, xdgdir falls back to ".config" under HOME.
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(settings().drives.at('C'), "/from/home");

  resetsettings();
  // The file under HOME still exists, but the working directory is searched first.
  s.file("tavernix.ini", "[drives]\nC = /from/cwd\n");
  EXPECT_EQ(settings().drives.at('C'), "/from/cwd");
  EXPECT_EQ(settings().source, "tavernix.ini");

  resetsettings();
  // named.ini was there from the start; only the variable brings it into play.
  setenv("TAVERNIX_INI", (s / "named.ini").c_str(), 1);
  EXPECT_EQ(settings().drives.at('C'), "/from/named");
  EXPECT_EQ(&settings(), &settings());  // loaded once
}

TEST_F(settingssearch, amissingnamedfileisreportedandgivesdefaults) {
  s.file("tavernix.ini", "[drives]\nC = /from/cwd\n");
  setenv("TAVERNIX_INI", (s / "nosuch.ini").c_str(), 1);
  // Capturing has to start before settings(), since the message is printed during the load.
  testing::internal::CaptureStderr();
  const sitesettings& got = settings();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(s / "nosuch.ini"), std::string::npos) << err;
  EXPECT_NE(err.find("TAVERNIX_INI"), std::string::npos) << err;
  EXPECT_TRUE(got.drives.empty());  // not the next file of the search
  // The defaults come from a fresh object that never went through parsesettings, so no source was
  // set.
  EXPECT_EQ(got.source, "");
}

TEST_F(settingssearch, warningsareprintedonce) {
  // The backend word is judged first, so the message names "carrier" and says nothing of "pigeon".
  s.file("tavernix.ini", "[ports]\n0 = carrier pigeon\n1 = socket 5\n");
  testing::internal::CaptureStderr();
  settings();
  // This call is served from the cached copy; a second load would print the warning again and
  // break the exact comparison below.
  settings();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "tavernix.ini:2: unknown port backend \"carrier\" "
            "(stdio, socket, listen or serial)\n");
  // The line after the faulty one still took effect.
  EXPECT_EQ(settings().port(1).kind, "socket");
}

TEST_F(settingssearch, nofilemeansdefaults) {
  struct stat st {};
  // This path is absolute and cannot be moved into the scratch directory, so a real file there
  // would be found and spoil the test.
  if (stat("/etc/tavernix.ini", &st) == 0) GTEST_SKIP() << "/etc/tavernix.ini exists here";
  testing::internal::CaptureStderr();
  const sitesettings& got = settings();
  // Files that do not exist are passed over in silence.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(got.source, "");
  EXPECT_TRUE(got.drives.empty());
  EXPECT_EQ(got.port(0).kind, "stdio");
  EXPECT_EQ(got.dat_password, "Marigold");
}

// [dropfiles]: each good value takes effect; a bad one is named with its line
// and leaves the default; a mode others may read is taken but warned about.
TEST(settings, dropfilesnamesandmode) {
  // Among the modes, "0648" fails on its last digit, "01777" on having five digits and "660"
  // passes without a leading zero. "0644" is the one row with both a warning and a value other
  // than the default.
  struct row {
    const char* lines;
    bool lower;
    unsigned mode;
    const char* warning;  // "" for none
  } rows[] = {
      {"", false, 0600, ""},
      {"names = lower\nmode = 0640\n", true, 0640, ""},
      {"NAMES = Upper\nmode = 660\n", false, 0660, ""},
      {"names = mixed\n", false, 0600, "x:2: names must be upper or lower; upper is used"},
      {"mode = 0648\n", false, 0600,
       "x:2: mode must be octal permission bits such as 0600; 0600 is used"},
      {"mode = 01777\n", false, 0600,
       "x:2: mode must be octal permission bits such as 0600; 0600 is used"},
      {"mode =\n", false, 0600,
       "x:2: mode must be octal permission bits such as 0600; 0600 is used"},
      {"mode = 0440\n", false, 0600,
       "x:2: mode must let the owner read and write (0600); 0600 is used"},
      {"mode = 0644\n", false, 0644,
       "x:2: mode 0644 lets every user read the caller's password in drop files"},
      {"case = lower\n", false, 0600, "x:2: unknown key \"case\" in [dropfiles]"},
      // A bad value after a good one: the default, as the message says.
      {"names = lower\nnames = mixed\n", false, 0600,
       "x:3: names must be upper or lower; upper is used"},
      {"mode = 0640\nmode = 0648\n", false, 0600,
       "x:3: mode must be octal permission bits such as 0600; 0600 is used"},
      {"mode = 0640\nmode = 0440\n", false, 0600,
       "x:3: mode must let the owner read and write (0600); 0600 is used"},
  };
  for (const row& r : rows) {
    // Adds the row's text to a failure message, which would otherwise not tell which row failed.
    SCOPED_TRACE(r.lines);
    const sitesettings s = parsesettings(std::string("[dropfiles]\n") + r.lines, "x");
    EXPECT_EQ(s.lowerdropnames, r.lower);
    EXPECT_EQ(s.dropfilemode, r.mode);
    if (*r.warning == '\0') {
      EXPECT_TRUE(s.warnings.empty()) << s.warnings.front();
    } else {
      // ASSERT rather than EXPECT, because the next line reads the first element and must not do
      // so on an empty list.
      ASSERT_EQ(s.warnings.size(), 1u);
      EXPECT_EQ(s.warnings[0], r.warning);
    }
  }
}

// [console] dir: an absolute directory (trailing slashes cut); anything else
// is named and the default kept.
TEST(settings, consoledir) {
  // The first two rows show that a trailing slash is cut but the root keeps its own. A refused
  // value leaves the directory empty.
  struct row {
    const char* lines;
    const char* dir;
    const char* warning;  // "" for none
  } rows[] = {
      {"dir = /run/bbs/console/\n", "/run/bbs/console", ""},
      {"DIR = /\n", "/", ""},
      {"dir = console\n", "", "x:2: console dir needs an absolute host directory"},
      {"socket = /tmp/x\n", "", "x:2: unknown key \"socket\" in [console]"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.lines);
    const sitesettings s = parsesettings(std::string("[console]\n") + r.lines, "x");
    EXPECT_EQ(s.consoledir, r.dir);
    if (*r.warning == '\0') {
      EXPECT_TRUE(s.warnings.empty()) << s.warnings.front();
    } else {
      ASSERT_EQ(s.warnings.size(), 1u);
      EXPECT_EQ(s.warnings[0], r.warning);
    }
  }
}

// A port the caller's file names is used unless a [ports] line names it.
TEST(settings, adoptedportyieldstoaportsline) {
  sitesettings s = parsesettings("[ports]\n1 = serial /dev/ttyS1\n", "x");
  // Fills the cached copy, so that the settings() call inside adoptport finds it and searches for
  // no file.
  setsettingsfortest(s);
  portsetting sock;
  sock.kind = "socket";
  sock.target = "5";
  // Index 0 is not listed, and the default that port(0) would return does not count as a listing.
  EXPECT_TRUE(adoptport(0, sock));
  EXPECT_FALSE(adoptport(1, sock));
  EXPECT_EQ(portline(settings().port(0)), "socket|5|telnet");
  // The refused call left the serial line as it was.
  EXPECT_EQ(portline(settings().port(1)), "serial|/dev/ttyS1|telnet");
  // This test has no fixture to clear the shared copy, so it does so itself.
  resetsettings();
}

// "socket door32" takes the caller file's descriptor and keeps its options.
TEST(settings, door32socketlinetakesthehandle) {
  setsettingsfortest(parsesettings("[ports]\n0 = socket door32 raw utf8\n", "x"));
  portsetting sock;
  sock.kind = "socket";
  sock.target = "5";
  EXPECT_TRUE(adoptport(0, sock));
  EXPECT_EQ(portline(settings().port(0)), "socket|5|raw|utf8");
  sock.target = "6";
  EXPECT_FALSE(adoptport(0, sock));  // taken once
  EXPECT_EQ(portline(settings().port(0)), "socket|5|raw|utf8");
  resetsettings();
}

// What the adopter found of a descriptor goes with it: to the port it is
// adopted as, and to a [ports] line naming the same descriptor, no other.
TEST(settings, acheckedsocketgoeswithitsdescriptor) {
  setsettingsfortest(parsesettings(
      "[ports]\n1 = socket 5 raw\n2 = socket 6\n3 = serial /dev/ttyS1\n4 = socket door32\n", "x"));
  portsetting sock;
  sock.kind = "socket";
  sock.target = "5";
  sock.streamchecked = true;
  EXPECT_TRUE(adoptport(0, sock));
  for (int port : {1, 2, 3}) EXPECT_FALSE(adoptport(port, sock));
  EXPECT_TRUE(adoptport(4, sock));
  for (const auto& [port, checked] :
       std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {2, false}, {3, false}, {4, true}})
    EXPECT_EQ(settings().port(port).streamchecked, checked) << port;
  resetsettings();
}

}  // namespace
}  // namespace platform
