// tx_parms on the exit files the real tavernix writes, on hand-made records
// and on names and files that are no exit file.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e_support.h"

namespace {

namespace x = e2e::exitrec;
namespace p = e2e::prm;
namespace g = e2e::gam;

const std::string kBanner = "TX_PARMS V1.0  Written by the Tavernix project developers.\n";
const std::string kMissingTail =
    "'\nSyntax is TX_PARMS TXEXIT??.xxx\ngives a full rundown to params used by Tavernix\n";

std::string pad(const std::string& s, std::size_t n) {
  std::string t = s;
  t.resize(n, ' ');
  return t;
}
std::string blanks(std::size_t n) { return std::string(n, ' '); }

std::string joinlines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

e2e::runresult txparms(const std::string& cwd, std::vector<std::string> args,
                       std::vector<std::pair<std::string, std::string>> env = {}) {
  e2e::runoptions o;
  o.cwd = cwd;
  o.args = std::move(args);
  o.env = std::move(env);
  e2e::runresult r = e2e::run("tx_parms", o);
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  return r;
}

// A node of the real program: the test parameter and games files.
struct node {
  e2e::scratchdir dir;
  e2e::image prm = e2e::nodeprm();
  std::vector<e2e::image> doors{e2e::door("A", "Door A name", 17)};

  void tavernix(std::vector<std::string> args, const std::string& ini = "") {
    dir.write("node.prm", prm.bytes);
    dir.write("node.gam", e2e::gamesfile(doors));
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = std::move(args);
    o.ini = ini;
    EXPECT_TRUE(e2e::endednormally(e2e::run("tavernix", o)));
  }
};

// The rows of the report, written out by hand, for the exit files of
// the test node (BBS type 0, so no caller was read: the caller's fields are
// blanks or never-assigned NUL bytes, which the report shows as blanks).
std::vector<std::string> nodereport(bool handedoff) {
  std::vector<std::string> l = {
      "TX_PARMS V1.0  Written by the Tavernix project developers.",
      e2e::bannerfield(),
      "",
      "Last area accessed      => " + pad(handedoff ? "Final Exit " : "Writing to screen", 40),
      std::string(" Tavernix One-Shot mode => ") + (handedoff ? "Yes" : "No"),
      "Tavernix parameter file => " + pad("NODE.PRM", 80),
      "Tavernix .PRM version   =>  2 ",
      "               BBS Type =>  0   Task =>  1 ",
      "               BBS Name => Test Node BBS",
      "             Sysop Name => Sam Sysop",
      // Port 255 (local) prints as 256; port 0 as COM1.
      std::string("                    Com => ") + (handedoff ? " 256 " : " 1 ") +
          " locked at =>  0 ",
      "                LogName => ",
      "           System Files => ",
      "              Ansi Menu => menu.ans",
      "             Ascii Menu => menu.asc",
      "             Games File => node.gam",
      "         Loading Prompt => Your Selection ?",
      std::string("             Help Level => Lowest Level Snoop => ") + (handedoff ? "ON" : "OFF"),
      " Min time return to BBS =>  10 mins Reminder => 60 secs Timeout => 120 secs",
      "             Debug File => ",
      "",
  };
  if (handedoff) {
    l.insert(
        l.end(),
        {
            "              Game Name => Door A name   Is Active ? => YES",
            "        Off Line String => ",
            "     Path to door files => ",
            // Door type 17 has no report text: the Fossil Aware row runs on.
            "  Option to choose door => A   Door Files to write =>          Fossil Aware ? =>  0 "
            " Max time to door =>  0  Priv to access =>  0 ",
            "               Password => ",
            "          Sysop Comment => ",
            "       Game Description => Loading Door A name",
        });
  } else {
    // No door was chosen: the games record is all NUL but its blank password.
    l.insert(
        l.end(),
        {
            "              Game Name => " + blanks(30) + "   Is Active ? => No",
            "        Off Line String => " + blanks(60),
            "     Path to door files => " + blanks(60),
            "  Option to choose door => " + blanks(3) + " Door Files to write => Return to BBS",
            "         Fossil Aware ? =>  0  Max time to door =>  0  Priv to access =>  0 ",
            "               Password => ",
            "          Sysop Comment => " + blanks(60),
            "       Game Description => " + blanks(60),
        });
  }
  l.insert(
      l.end(),
      {
          "",
          "       Menu File to use => menu.asc",
          "   User's complete name => ",
          "      User's first name => " + blanks(36) + " Last name => " + blanks(36),
          "        User's location => " + blanks(36),
          // The hand-off log line trimmed the privilege name into blanks.
          "        User's Password =>  Priv => " + (handedoff ? "" : blanks(6)),
          "              User Help =>  0   User Scr =>  0  X  0 ",
          "        User Priv Level =>  0   User Form Feeds => Send LF's",
          // No terminal flag set: the User Calls row runs on.
          "              User Tabs => Send 8 spaces  User Graphics =>              User Calls =>  "
          "0 "
          "  User's last call => " +
              blanks(10) + " " + blanks(5),
          "        User's Uploaded =>  0   User Downloaded =>  0   User time left =>  0 ",
          "          User Graphics => " + blanks(8) + " User netmail Cr =>  0 ",
          "       User msgs posted =>  0   User lastread =>  0 ",
          "        User Data phone => " + blanks(10) + "  User Voice Phone => " + blanks(10),
          "             Sysop is   => Sam " + pad("Sysop", 36),
          "           Local Screen =>  25  X  80 ",
          "",
          "            DesqView is => Not Detected",
          "    Snoop off overwrite => On",
          "         User Selection => " + pad(handedoff ? "A" : "", 10),
          handedoff ? "       Fatal Error Code =>  0 " + blanks(60)
                    : "       Fatal Error Code =>  3 No fossil detected... Please load a fossil !",
          " Baud rate pass to door =>  0  0 , , 0 ",
          "     Status Line on row => -1   Debug is => Off",
          "        Calls to System =>  0   Local Caller => No",
          "  Last caller to system => " + blanks(35),
      });
  return l;
}

TEST(TxParms, ReportsTheExitFileOfAHandOff) {
  node n;
  n.tavernix({"/Pnode.prm", "/SA"});
  ASSERT_TRUE(e2e::exists(n.dir.file("txexit1.A")));
  // Typed in lower case: the name is upper-cased and found whatever its case.
  e2e::runresult r = txparms(n.dir.path(), {"txexit1.a"});
  EXPECT_EQ(r.out, joinlines(nodereport(true)));
  EXPECT_EQ(r.err, "");
}

TEST(TxParms, ReportsTheExitFileOfAFatalError) {
  node n;
  n.prm.i16(p::comport, 0);
  n.tavernix({"/Pnode.prm"}, "[ports]\n0 = socket 99\n");
  ASSERT_TRUE(e2e::exists(n.dir.file("txexit1.$$3")));
  // A host path, spelled in another case than the directories on disk.
  std::string path = n.dir.file("TXEXIT1.$$3");
  for (char& c : path)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  e2e::runresult r = txparms("/", {path});
  EXPECT_EQ(r.out, joinlines(nodereport(false)));
}

// A record with every field set, written as an exit file.
e2e::image fullrecord() {
  e2e::image game(g::length);
  game.text(g::name, 30, "Trade Wars")
      .i16(g::active, 0)
      .text(g::offline, 60, "Closed for repairs")
      .text(g::option, 3, "TW")
      .text(g::path, 60, "c:\\doors\\tw\\")
      .i16(g::doortype, 16)
      .i16(g::fossil, -1)
      .i16(g::maxtime, 45)
      .i16(g::privil, 30)
      .text(g::password, 10, "DOORPASS")
      .text(g::comment, 60, "Sysop note  ")
      .text(g::loading, 60, "Loading TW");
  e2e::image prm = e2e::nodeprm();
  prm.i16(p::bbstype, 3)
      .i16(p::comport, 1)
      .i32(p::locked, 2400)
      .i16(p::snoop, 0)
      .i16(p::helplevel, 0)
      .i16(p::task, -1)
      .i32(p::mintime, -1)
      .i16(p::reminder, 32767)
      .i16(p::timeout, -32768)
      .text(p::debugfile, 60, "node.dbg");
  e2e::image r(x::length);
  r.text(x::area, 40, "Final Exit ")
      .text(x::banner, 80, "a banner")
      .i16(x::oneshot, 1)  // any non-zero value is on
      .text(x::prmfile, 80, "NODE.PRM")
      .put(x::tavernix, prm)
      .put(x::game, game)
      .text(x::menufile, 60, "menu.ans")
      .text(x::username, 36, "Jo Caller")
      .text(x::firstname, 36, "Jo")
      .text(x::lastname, 36, "Caller")
      .text(x::location, 36, "Springfield")
      .text(x::userpassword, 16, "USERPASS")
      .text(x::privname, 6, "Normal")
      .i16(x::userhelp, 1)
      .i16(x::scrwidth, 80)
      .i16(x::scrlength, 24)
      .i16(x::privlevel, 30)
      .i16(x::formfeed, -1)
      .i16(x::calls, 17)
      .text(x::lasttime, 5, "14:22")
      .text(x::lastdate, 10, "07-05-24")
      .i16(x::tabs, -1)
      .i16(x::ansi, -1)
      .i16(x::tty, -1)
      .i32(x::uploaded, 2147483647)
      .i32(x::downloaded, -2147483647 - 1)
      .i16(x::timeleft, -1)
      .text(x::graphics, 8, "  ANSI  ")
      .i32(x::netmail, 5)
      .i32(x::posted, 6)
      .i32(x::lastread, 7)
      .text(x::dataphone, 10, "555-1234")
      .text(x::voicephone, 10, "555-9876")
      .text(x::sysopfirst, 36, "Sam ")
      .text(x::sysoplast, 36, "Sysop")
      .i16(x::localrows, 50)
      .i16(x::localcols, 80)
      .i16(x::desqview, -1)
      .text(x::dvversion, 10, "2.42")
      .i16(x::overwrite, 0)
      .text(x::selection, 10, "tw")
      .i16(x::fatalcode, 10)
      .text(x::fatalmsg, 60, "   Door is off line  ")
      .i32(x::doorbaud, 38400)
      .text(x::parity, 1, "E")
      .i16(x::databits, 7)
      .i16(x::stopbits, 2)
      .i16(x::statusrow, 25)
      .i16(x::debug, -1)
      .i32(x::syscalls, 12345)
      .text(x::lastcaller, 35, "Pat Previous")
      .i16(x::localcaller, -1);
  return r;
}

TEST(TxParms, ReportsEveryFieldOfAFullRecord) {
  e2e::scratchdir dir;
  dir.write("TXEXIT9.TW", fullrecord().bytes);
  e2e::runresult r = txparms(dir.path(), {"  txexit9.tw  "});
  const std::string want = joinlines({
      "TX_PARMS V1.0  Written by the Tavernix project developers.",
      pad("a banner", 80),
      "",
      "Last area accessed      => " + pad("Final Exit ", 40),
      " Tavernix One-Shot mode => Yes",
      "Tavernix parameter file => " + pad("NODE.PRM", 80),
      "Tavernix .PRM version   =>  2 ",
      "               BBS Type =>  3  => RA 0.04  Task => -1 ",
      "               BBS Name => Test Node BBS",
      "             Sysop Name => Sam Sysop",
      "                    Com =>  2  locked at =>  2400 ",
      "                LogName => ",
      "           System Files => ",
      "              Ansi Menu => menu.ans",
      "             Ascii Menu => menu.asc",
      "             Games File => node.gam",
      "         Loading Prompt => Your Selection ?",
      "             Help Level => Follow BBS Snoop => OFF",
      " Min time return to BBS => -1 mins Reminder => 32767 secs Timeout =>-32768 secs",
      "             Debug File => node.dbg",
      "",
      "              Game Name => Trade Wars   Is Active ? => No",
      "        Off Line String => Closed for repairs",
      "     Path to door files => c:\\doors\\tw\\",
      // Door type 16 has no report text: the next row runs on.
      "  Option to choose door => TW  Door Files to write =>          Fossil Aware ? => -1 "
      " Max time to door =>  45  Priv to access =>  30 ",
      "               Password => ",
      "          Sysop Comment => Sysop note",
      "       Game Description => Loading TW",
      "",
      "       Menu File to use => menu.ans",
      "   User's complete name => Jo Caller",
      "      User's first name => Jo Last name => Caller",
      "        User's location => Springfield",
      "        User's Password =>  Priv => Normal",
      "              User Help =>  1   User Scr =>  80  X  24 ",
      "        User Priv Level =>  30   User Form Feeds => Send Ctrl-L",
      // Two terminal flags: a line each.
      "              User Tabs => Send TAB  User Graphics => ANSI",
      "TTY",
      "             User Calls =>  17   User's last call => 07-05-24   14:22",
      "        User's Uploaded =>  2147483647   User Downloaded => -2147483648 "
      "  User time left => -1 ",
      "          User Graphics =>   ANSI   User netmail Cr =>  5 ",
      "       User msgs posted =>  6   User lastread =>  7 ",
      "        User Data phone => 555-1234    User Voice Phone => 555-9876  ",
      "             Sysop is   => Sam " + pad("Sysop", 36),
      "           Local Screen =>  50  X  80 ",
      "",
      "            DesqView is => Detected. V2.42      ",
      "    Snoop off overwrite => Off",
      "         User Selection => tw        ",
      "       Fatal Error Code =>  10 Door is off line",
      " Baud rate pass to door =>  38400  7 ,E, 2 ",
      "     Status Line on row =>  24   Debug is => On",
      "        Calls to System =>  12345   Local Caller => Yes",
      "  Last caller to system => " + pad("Pat Previous", 35),
  });
  EXPECT_EQ(r.out, want);
  EXPECT_EQ(r.out.find("PASS"), std::string::npos);
}

TEST(TxParms, NamesThatFindNoExitFile) {
  e2e::scratchdir dir;
  dir.mkdir("TXEXIT1.DIR");
  dir.write("txexit1.A", fullrecord().bytes);
  struct tc {
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {{"txexit1.b"}, "TXEXIT1.B"},         {{"txexit1.?"}, "TXEXIT1.?"},  // no wildcards
      {{"txexit1.*"}, "TXEXIT1.*"},         {{"nodir/txexit1.A"}, "NODIR/TXEXIT1.A"},
      {{"x:\\txexit1.A"}, "X:\\TXEXIT1.A"},  // an unmapped drive
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    e2e::runresult r = txparms(dir.path(), c.args);
    EXPECT_EQ(r.out, kBanner + "Cant find `" + c.shown + kMissingTail);
  }
}

// No name, or more than one: the usage line and status 2, nothing on standard
// output. A directory is there but no exit file: "Cant read", saying so.
TEST(TxParms, UsageForNoNameOrTwoAndCantReadForADirectory) {
  e2e::scratchdir dir;
  dir.mkdir("TXEXIT1.DIR");
  dir.write("txexit1.A", fullrecord().bytes);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"   "}, {"txexit1", ".A"}, {"txexit1.A", "txexit1.A"}}) {
    SCOPED_TRACE(args.size());
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = args;
    const e2e::runresult r = e2e::run("tx_parms", o);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Usage: tx_parms NAME\n"), std::string::npos) << r.err;
  }
  const e2e::runresult r = txparms(dir.path(), {"txexit1.dir"});
  EXPECT_EQ(r.out, kBanner + "Cant read `TXEXIT1.DIR'\na directory, not an exit file\n");
}

// The fixed rows of a report with one terminal flag and a door type that ends
// its line; nothing but text, line ends and CP437 letters.
// sizenote: the name and size of a file that is no exit record's size.
void expectplainreport(const std::string& out, const std::string& sizenote = "") {
  for (char c : out) {
    const auto b = static_cast<unsigned char>(c);
    ASSERT_TRUE(b == '\n' || b >= 0x20) << "control byte " << int(b);
  }
  const std::string first =
      sizenote.empty()
          ? ""
          : sizenote + " bytes, not the 1592 of an exit record: the fields below may be wrong\n";
  EXPECT_EQ(out.rfind(first + kBanner, 0), 0u) << out.substr(0, 200);
  EXPECT_NE(out.find("  Last caller to system => "), std::string::npos);
}

TEST(TxParms, ShortDamagedAndOddFiles) {
  e2e::scratchdir dir;
  // A file shorter than one record is read as far as it goes.
  dir.write("txexit1.S", fullrecord().str().substr(0, 130));
  e2e::runresult r = txparms(dir.path(), {"txexit1.s"});
  expectplainreport(r.out, "TXEXIT1.S is 130");
  EXPECT_NE(r.out.find(" Tavernix One-Shot mode => Yes\nTavernix parameter file => NODE.PRM"
                       "  "),
            std::string::npos);
  EXPECT_NE(r.out.find("Tavernix .PRM version   =>  0 \n"), std::string::npos);
  EXPECT_NE(r.out.find("\n                    Com =>  1  locked at =>  0 \n"), std::string::npos);
  EXPECT_NE(r.out.find("\n     Status Line on row => -1 "), std::string::npos);

  // An empty file is there: every field is zero.
  dir.write("txexit1.E", "");
  r = txparms(dir.path(), {"txexit1.E"});
  expectplainreport(r.out, "TXEXIT1.E is 0");
  EXPECT_NE(r.out.find("Last area accessed      => " + blanks(40) + "\n"), std::string::npos);

  // Random bytes, control bytes and escapes included, come out harmless.
  std::mt19937 rng(7);
  for (int round = 0; round < 8; ++round) {
    std::string noise(round < 4 ? x::length : 3000 + round, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    noise[x::area] = '\x1b';
    noise[x::area + 1] = '[';
    dir.write("txexit1.R", noise);
    r = txparms(dir.path(), {"txexit1.R"});
    SCOPED_TRACE(round);
    expectplainreport(r.out, round < 4 ? "" : "TXEXIT1.R is " + std::to_string(noise.size()));
  }

  // A pipe is found by the directory search but would never be written.
  ASSERT_EQ(::mkfifo(dir.file("txexit1.P").c_str(), 0644), 0);
  r = txparms(dir.path(), {"txexit1.P"});
  EXPECT_EQ(r.out, kBanner + "Cant read `TXEXIT1.P'\nnot a plain file\n");
}

TEST(TxParms, AFileThatCannotBeRead) {
  e2e::scratchdir dir;
  const std::string f = dir.write("txexit1.A", fullrecord().bytes);
  ASSERT_EQ(::chmod(f.c_str(), 0), 0);
  e2e::runoptions o;
  o.cwd = dir.path();
  o.args = {"txexit1.A"};
  std::string program = "tx_parms";
  if (::geteuid() == 0) {
    // Root reads every file: run it as nobody instead.
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to drop root";
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    program = "/usr/bin/setpriv";
    o.args = {"--reuid=65534", "--regid=65534", "--clear-groups", e2e::binary("tx_parms"),
              "txexit1.A"};
  }
  e2e::runresult r = e2e::run(program, o);
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  EXPECT_EQ(r.out.rfind(kBanner + "Cant read `TXEXIT1.A'\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("ermission denied"), std::string::npos) << r.out;
}

TEST(TxParms, AReaderThatQuitsEarly) {
  e2e::scratchdir dir;
  dir.write("txexit1.A", fullrecord().bytes);
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  ::close(fds[0]);  // nobody reads: every write fails with a broken pipe
  e2e::runoptions o;
  o.cwd = dir.path();
  o.args = {"txexit1.A"};
  o.stdoutfd = fds[1];
  e2e::runresult r = e2e::run("tx_parms", o);
  ::close(fds[1]);
  EXPECT_TRUE(e2e::endednormally(r)) << "signal " << r.signal;
}

// Everything the program writes to a pseudo-terminal (as a user sees it).
// A terminal of 0 rows does not tell its size.
std::string runonterminal(const std::string& cwd, const std::vector<std::string>& args,
                          std::vector<std::pair<std::string, std::string>> env, int rows = 0) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  EXPECT_GE(master, 0);
  if (master < 0) return "";
  EXPECT_EQ(::grantpt(master), 0);
  EXPECT_EQ(::unlockpt(master), 0);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = 80;
  ::ioctl(master, TIOCSWINSZ, &ws);
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  EXPECT_GE(slave, 0);
  e2e::runoptions o;
  o.cwd = cwd;
  o.args = args;
  o.env = std::move(env);
  o.stdoutfd = slave;
  e2e::child c("tx_parms", o);
  ::close(slave);
  std::string got;
  char buf[4096];
  for (;;) {
    pollfd pfd{master, POLLIN, 0};
    if (::poll(&pfd, 1, 5000) <= 0) break;
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;  // EIO once the program has closed the terminal
    got.append(buf, static_cast<std::size_t>(n));
  }
  EXPECT_TRUE(e2e::endednormally(c.wait()));
  ::close(master);
  // The terminal's own output processing turns LF into CR LF.
  std::string lf;
  for (std::size_t i = 0; i < got.size(); ++i)
    if (!(got[i] == '\r' && i + 1 < got.size() && got[i + 1] == '\n')) lf += got[i];
  return lf;
}

TEST(TxParms, ColoursAndGlyphsOnATerminal) {
  e2e::scratchdir dir;
  e2e::image rec = fullrecord();
  rec.text(x::tavernix + p::bbsname, 60, "\xC9\xCD\xBB Box BBS");
  dir.write("txexit1.A", rec.bytes);

  const std::string utf8 = runonterminal(dir.path(), {"txexit1.A"}, {{"LANG", "C.UTF-8"}});
  // Cleared screen, the banner, then each row's colours, foreground only.
  EXPECT_EQ(utf8.rfind("\x1b[H\x1b[2J" + kBanner + "\x1b[93m" + pad("a banner", 80) +
                           "\n"
                           "\x1b[96m\nLast area accessed      => ",
                       0),
            0u)
      << utf8.substr(0, 200);
  EXPECT_NE(utf8.find("\n               BBS Type =>  3 \x1b[97m => RA 0.04\x1b[92m"
                      "  Task => -1 \n"),
            std::string::npos);
  EXPECT_NE(utf8.find("\n  Option to choose door => \x1b[93mTW \x1b[97m Door Files"),
            std::string::npos);
  EXPECT_NE(utf8.find("BBS Name => \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 Box BBS\n"),
            std::string::npos);
  EXPECT_EQ(utf8.substr(utf8.size() - 5), "\x1b[39m");

  // Without a UTF-8 locale the bytes stay as stored, but for the range that
  // such a terminal takes as C1 control codes (9Bh would clear the screen).
  rec.text(x::location, 36,
           "\x80t\x9b"
           "2J");
  dir.write("txexit1.A", rec.bytes);
  const std::string bytes = runonterminal(dir.path(), {"txexit1.A"}, {{"LANG", "C"}});
  EXPECT_NE(bytes.find("BBS Name => \xC9\xCD\xBB Box BBS\n"), std::string::npos);
  EXPECT_NE(bytes.find("User's location => .t.2J"), std::string::npos);
  EXPECT_EQ(bytes.find('\x9b'), std::string::npos);

  // Missing files are reported the same way on a terminal.
  EXPECT_EQ(runonterminal(dir.path(), {"nothing"}, {}),
            "\x1b[H\x1b[2J" + kBanner + "Cant find `NOTHING" + kMissingTail);
}

TEST(TxParms, AReportLongerThanTheTerminalGoesThroughThePager) {
  e2e::scratchdir dir;
  dir.write("txexit1.A", fullrecord().bytes);
  const struct {
    int rows;
    std::string name;
    bool paged;
  } cases[] = {{25, "txexit1.A", true}, {500, "txexit1.A", false}, {25, "nothing", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    const std::string paged = dir.file("paged.txt");
    ::unlink(paged.c_str());
    const std::string shown =
        runonterminal(dir.path(), {c.name}, {{"PAGER", "cat > paged.txt"}}, c.rows);
    ASSERT_EQ(e2e::exists(paged), c.paged) << c.name;
    if (c.paged) {
      // The pager keeps its own screen: no clear-screen, the colours kept.
      EXPECT_EQ(shown, "");
      const std::string text = e2e::readfile(paged);
      EXPECT_EQ(text.rfind(kBanner + "\x1b[93m", 0), 0u) << text.substr(0, 100);
      EXPECT_EQ(text.substr(text.size() - 5), "\x1b[39m");
    } else {
      EXPECT_EQ(shown.rfind("\x1b[H\x1b[2J" + kBanner, 0), 0u) << shown.substr(0, 100);
    }
  }
}

}  // namespace
