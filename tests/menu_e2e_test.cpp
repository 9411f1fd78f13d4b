// Whole calls through the real program: an Opus caller on a socket pair sees
// the menu, picks doors, is refused or handed off; the bytes the caller
// receives, the drop files and the exit files are checked against texts built
// here from the file layouts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e_support.h"

namespace {

namespace x = e2e::exitrec;
namespace p = e2e::prm;
namespace g = e2e::gam;

// A running clock: the off-line wait counts real ticks. The Opus record says
// the caller's time ends at 23:59 today, so 29 minutes are left.
const char kStart[] = "@1991-12-31 23:30:00";
const std::string kEsc = "\x1b";

enum terminal { tty, ansi, avatar };

std::string bytes(const char* s, std::size_t n) { return std::string(s, n); }

std::string banner() {
  std::string b = e2e::bannerfield();
  while (!b.empty() && (b.back() == ' ' || b.back() == '\0')) b.pop_back();
  return b;
}

// The Opus LastUser record (1083 bytes) of John Smith, remote at 2400 bit/s
// on COM1, privilege Normal (50h).
e2e::image opuscaller(terminal t, int helplevel = 5) {
  e2e::image r(1083);
  r.text(0, 36, "John Smith")
      .text(36, 36, "Springfield")
      .text(72, 16, "SECRET")
      .i16(136, 42)
      .raw(138, std::string(1, '\x50'))
      .raw(139, std::string(1, static_cast<char>(helplevel)))
      .i16(146, t == ansi ? 0x20 : (t == avatar ? 0x100 : 0))
      .i16(156, 5)
      .raw(172, "\x50\x18")  // 80 columns, 24 rows
      .i16(1024, 2400)
      .i16(1026, 0)
      .i16(1042, 59)
      .i16(1044, 23)
      .i16(1046, 31)
      .text(1058, 25, "Tue Dec 31 21:15:00 1991");
  return r;
}

// Menu lines with codes, and what any caller gets from them apart from the
// colour command on the first line.
const char kMenuBody[] =
    "Welcome, \x06"
    "A!\r\n"
    "\x19\xc4\x0c\r\n"
    "\x10LN(A) The Arena\r\n"
    "\x10"
    "BLOnly for the limited\r\n"
    "Time left: \x06\x0f min\r\n"
    "(B) The Bank\n"
    "Node \x0bW";
const char kMenuShown[] =
    "Welcome, John Smith!\r\n"
    "\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\r\n"
    "(A) The Arena\r\n"
    "Time left: 29 min\r\n"
    "(B) The Bank\r\n"
    "Node 1\r\n";

std::string pick(terminal t, std::string plain, std::string ansitext, std::string avatartext) {
  return t == tty ? plain : (t == ansi ? ansitext : avatartext);
}

// One menu pass as the caller receives it; menu is the file part.
std::string menupass(terminal t, const std::string& menu, const std::string& prompt) {
  return "\f" + pick(t, "\r\n", "\r\n" + kEsc + "[0;31;40m ", bytes("\r\n\x16\x01\x02", 5)) +
         banner() + "\r\n\r\n" + pick(t, "", kEsc + "[0;31;40m", bytes("\x16\x01\x01", 3)) + menu +
         pick(t, "", kEsc + "[1;33;40m", bytes("\x16\x01\x01", 3)) + prompt +
         pick(t, "", kEsc + "[1;36;40m", bytes("\x16\x01\x0f", 3));
}

std::string menushown(terminal t) {
  return std::string(t == ansi ? "ANSI menu " : "ASCII menu ") +
         pick(t, "", kEsc + "[1;33;44m", bytes("\x16\x01\x1e", 3)) + kMenuShown;
}

const char kPrompt[] = "Choose, \x06W: ";
const char kPromptShown[] = "Choose, John:";  // the prompt is blank-trimmed first

struct node {
  e2e::scratchdir dir;
  e2e::image prm = e2e::nodeprm();
  std::vector<e2e::image> doors;
  e2e::socketcaller caller;
  std::unique_ptr<e2e::child> program;

  explicit node(terminal t, int helplevel = 5) {
    prm.i16(p::bbstype, 1)
        .i16(p::comport, 0)
        .text(p::logfile, 60, "node.log")
        .text(p::prompt, 60, kPrompt)
        .i16(p::helplevel, 0)
        .i32(p::locked, 19200)
        .i32(p::mintime, 0);
    dir.write("lastus01.dat", opuscaller(t, helplevel).bytes);
    dir.write("menu.ans", "ANSI menu \x16\x01\x1e" + std::string(kMenuBody));
    dir.write("menu.asc", "ASCII menu \x16\x01\x1e" + std::string(kMenuBody));
    dir.mkdir("doors/arena");
    doors = {
        e2e::door("A", "The Arena", 16)
            .text(g::path, 60, "DOORS\\ARENA\\")
            .i16(g::fossil, -1)
            .i16(g::maxtime, 20)
            .i16(g::privil, 0x50)
            .text(g::loading, 60, "Loading the Arena..."),
        e2e::door("B", "The Bank", 2).text(g::loading, 60, "Loading the Bank..."),
        e2e::door("P", "Sysop's Den", 1).i16(g::privil, 0x51),
        e2e::door("W", "The Vault", 1).text(g::password, 10, "Sesame"),
        e2e::door("C", "Closed", 17).i16(g::active, 0).text(g::offline, 60, "Closed today. "),
        e2e::door("D", "Closed too", 17).i16(g::active, 1).text(g::offline, 60, "Also closed."),
        e2e::door("G", "Goodbye", 0).i16(g::privil, 0x7f).text(g::password, 10, "never"),
    };
  }
  void start(std::vector<std::string> args = {"/Pnode.prm"}) {
    dir.write("node.prm", prm.bytes);
    dir.write("node.gam", e2e::gamesfile(doors));
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = std::move(args);
    o.ini = "[ports]\n0 = socket 3 raw\n";
    o.faketime = kStart;
    o.caller = &caller;
    o.timeoutms = 20000;
    program = std::make_unique<e2e::child>("tavernix", o);
  }
  // Everything up to and including what, or a test failure.
  std::string until(const std::string& what, std::string& got) {
    EXPECT_TRUE(caller.receiveuntil(what, got)) << "never received: " << what << "\ngot: " << got;
    return got;
  }
  void finish() {
    const e2e::runresult r = program->wait();
    EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  }
  std::vector<std::string> exitfiles() const { return e2e::exitfiles(dir.path()); }
  e2e::image exitrecord(const std::string& name) const { return e2e::exitrecord(dir.file(name)); }
  std::string log() const { return e2e::readfile(dir.file("node.log")); }
};

// DOOR.SYS of the 52-line form for door A: FOSSIL-aware, so the door is told
// the caller's 2400 bit/s while the port stays locked at 19200; the time is cut
// to the door's 20 minutes.
std::string doorsys52() {
  return e2e::textlines({"COM1:",
                         "2400",
                         "8",
                         "1",
                         "19200",
                         "N",
                         "N",
                         "Y",
                         "Y",
                         "John Smith",
                         "Springfield",
                         "123-456-7890",
                         "123-456-7890",
                         "SECRET",
                         "10",
                         "56",
                         "12/29/90",
                         "1200",
                         "20",
                         "GR",
                         "23",
                         "N",
                         "1,2,3,4,5",
                         "1",
                         "12/31/99",
                         "12",
                         "N",
                         "0",
                         "0",
                         "0",
                         "500000",
                         "12/25/59",
                         "DOORS\\ARENA\\",
                         "DOORS\\ARENA\\",
                         "Sam Sysop",
                         "Sam Sysop",
                         "00:05",
                         "N",
                         "N",
                         "N",
                         "14",
                         "10",
                         "01/01/91",
                         "23:30",
                         "07:30",
                         "6",
                         "2",
                         "433",
                         "14326",
                         "A regular caller",
                         "4",
                         "10283"});
}

// DOOR.SYS of the 31-line form for door B: the locked rate, all 29 minutes.
std::string doorsys31() {
  return e2e::textlines({"COM1",
                         "19200",
                         "8",
                         "1",
                         "Y",
                         "Y",
                         "N",
                         "Y",
                         "Y",
                         "John Smith",
                         "Springfield",
                         "123-456-7890",
                         "123-456-7890",
                         "SECRET",
                         "10",
                         "56",
                         "12/29/90",
                         "1740",
                         "29",
                         "NG",
                         "23",
                         "N",
                         "1,2,3,4,5",
                         "1",
                         "12/31/99",
                         "12",
                         "N",
                         "0",
                         "0",
                         "0",
                         "500000"});
}

// The loading line: CR, the text, blanks up to the caller's 80 columns.
std::string loading(terminal t, const std::string& text) {
  return "\r" + text + std::string(80 - text.size(), ' ') + "\r\n" +
         pick(t, "", kEsc + "[0;32;40m", bytes("\x16\x01\x02", 3));
}

void expectfield(const e2e::image& r, std::size_t off, std::size_t width, const std::string& s) {
  EXPECT_EQ(r.gettext(off, width), e2e::image(width).text(0, width, s).gettext(0, width)) << off;
}

TEST(MenuCall, EachTerminalKindSeesTheMenuAndIsHandedOff) {
  struct row {
    terminal t;
    std::string typed, exitname, dropfile, drop, load;
    int timeleft;
    long doorbaud;
  } rows[] = {
      {ansi, "a", "txexit1.A", "doors/arena/DOOR.SYS", doorsys52(), "Loading the Arena...", 20,
       2400},
      {tty, " b ", "txexit1.B", "DOOR.SYS", doorsys31(), "Loading the Bank...", 29, 19200},
      {avatar, "b", "txexit1.B", "DOOR.SYS", doorsys31(), "Loading the Bank...", 29, 19200},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.t);
    node n(c.t);
    n.start();
    const std::string pass = menupass(c.t, menushown(c.t), kPromptShown);
    std::string got;
    n.until(pass, got);
    EXPECT_EQ(got, pass);
    n.caller.send(c.typed + "\r");
    n.finish();
    got += n.caller.receive();  // all of it is there once the program has ended
    // The echo (a blank is echoed, not kept), the loading line, nothing else.
    EXPECT_EQ(got, pass + c.typed + "\r" + loading(c.t, c.load));

    EXPECT_EQ(e2e::readfile(n.dir.file(c.dropfile)), c.drop);
    EXPECT_EQ(n.exitfiles(), std::vector<std::string>{c.exitname});
    const e2e::image r = n.exitrecord(c.exitname);
    expectfield(r, x::area, 40, "Final Exit ");
    expectfield(r, x::selection, 10, c.typed == " b " ? "b" : c.typed);
    EXPECT_EQ(r.geti16(x::oneshot), 0);
    EXPECT_EQ(r.geti16(x::overwrite), 0);
    EXPECT_EQ(r.geti16(x::timeleft), c.timeleft);
    EXPECT_EQ(r.geti32(x::doorbaud), c.doorbaud);
    EXPECT_EQ(r.geti16(x::fatalcode), 0);
    expectfield(r, x::menufile, 60, c.t == ansi ? "menu.ans" : "menu.asc");
    expectfield(r, x::game + g::name, 30, c.t == ansi ? "The Arena" : "The Bank");
    expectfield(r, x::userpassword, 16, "");

    // Order at a normal end: the drop file, the hand-off line, then the exit.
    const std::string log = n.log();
    const std::string dropname = c.t == ansi ? "DOORS\\ARENA\\DOOR.SYS" : "DOOR.SYS";
    const auto dropline = log.find("Written " + dropname + "\r\n");
    const auto sel = log.find(c.t == ansi ? "Sel: a [G'ric] [20] [ANSI] [Normal] [L=2400 C=2400]"
                                          : "Sel: b [GAP  ] [29]");
    EXPECT_NE(dropline, std::string::npos) << log;
    EXPECT_NE(sel, std::string::npos) << log;
    EXPECT_LT(dropline, sel);
    EXPECT_EQ(log.find("Help Level too high"), std::string::npos);
  }
}

TEST(MenuCall, RefusalsAndNoMatchLeadBackToTheMenu) {
  node n(ansi);
  n.start();
  const std::string pass = menupass(ansi, menushown(ansi), kPromptShown);
  std::string got;
  n.until(pass, got);

  // One point short of the door's privilege: no message, a new pass.
  n.caller.send("P\r");
  std::string second;
  n.until(pass, second);
  EXPECT_EQ(second, "P\r" + pass);

  // Two characters are not "A"; an empty line; a blank is lost, so A B is AB.
  for (const char* typed : {"AB\r", "\r", "A B\r"}) {
    std::string more;
    n.caller.send(typed);
    n.until(pass, more);
    EXPECT_EQ(more, std::string(typed) + pass) << typed;
  }

  // A wrong password: one attempt, every key a dot, the Enter too.
  n.caller.send("W\r");
  std::string asked;
  const std::string prompt = "W\r\r\n" + kEsc + "[35;40mPassword: ";
  n.until(prompt, asked);
  EXPECT_EQ(asked, prompt);
  n.caller.send("sesame\r");
  std::string refused;
  n.until(pass, refused);
  EXPECT_EQ(refused, "......." + pass);

  // A wrong password of one character is not logged.
  n.caller.send("W\rx\r");
  std::string again;
  n.until(prompt + ".." + pass, again);

  // Right the second time round.
  n.caller.send("w\rSesame\r");
  std::string last;
  n.until("\r\n" + kEsc + "[35;40mPassword: ......", last);
  last += n.caller.receive();
  n.finish();
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.W"});
  EXPECT_EQ(e2e::readfile(n.dir.file("DORINFO1.DEF")),
            e2e::textlines({"Test Node BBS", "Sam", "Sysop", "COM1", "19200 BAUD,N,8,1", "0",
                            "John", "Smith", "Springfield", "1", "10000", "29"}));
  EXPECT_EQ(e2e::filemode(n.dir.file("DORINFO1.DEF")) & 077, 0);

  const std::string log = n.log();
  const auto first = log.find(" Selected `W' Bad password \r\n");
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(" Selected `W' Bad password ", first + 1), std::string::npos) << log;
  EXPECT_EQ(log.find("sesame"), std::string::npos);
  EXPECT_EQ(log.find("Sesame"), std::string::npos);
  EXPECT_NE(log.find("Sel: w [QBBS ] [29] [ANSI] [Normal] [L=2400 C=19200]"), std::string::npos);
}

TEST(MenuCall, HelpLevelZeroShowsTheMenuOnlyAfterAQuestionMark) {
  node n(tty, 3);  // help level 3: no menu file
  n.start();
  const std::string bare = menupass(tty, "", kPromptShown);
  const std::string full = menupass(tty, menushown(tty), kPromptShown);
  std::string got;
  n.until(bare, got);
  EXPECT_EQ(got, bare);

  n.caller.send(" ?\r");
  std::string second;
  n.until(full, second);
  EXPECT_EQ(second, " ?\r" + full);

  // From now on every pass shows it.
  n.caller.send("Z\r");
  std::string third;
  n.until(full, third);
  EXPECT_EQ(third, "Z\r" + full);

  // The caller hangs up at the menu.
  n.caller.hangup();
  n.finish();
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.$$2"});
  const e2e::image r = n.exitrecord("txexit1.$$2");
  EXPECT_EQ(r.geti16(x::fatalcode), 2);
  expectfield(r, x::fatalmsg, 60, "Carrier lost");
  EXPECT_EQ(r.geti16(x::tavernix + p::helplevel), -1);
  const std::string log = n.log();
  const auto once = log.find("Help Level too high to show menu file\r\n");
  EXPECT_NE(once, std::string::npos) << log;
  EXPECT_EQ(log.find("Help Level too high", once + 1), std::string::npos) << log;
  EXPECT_NE(log.find(" Error. => Carrier lost in module "), std::string::npos) << log;
}

// The sysop changes the games file while the caller sits at the menu: the
// door picked is the one the file holds now, whether the file was replaced
// (as the editor saves it), rewritten in place or is as it was read.
TEST(MenuCall, TheDoorPickedIsTheOneTheGamesFileHoldsThen) {
  for (const char* how : {"replaced", "in place", "unchanged"}) {
    SCOPED_TRACE(how);
    node n(tty);
    n.start();
    std::string got;
    n.until(kPromptShown, got);
    std::vector<e2e::image> now = n.doors;
    now[1].text(g::name, 30, "The Bank Anew");
    const std::string bytes = e2e::gamesfile(std::string(how) == "unchanged" ? n.doors : now);
    const std::string games = n.dir.file("node.gam");
    if (std::string(how) == "replaced") {
      n.dir.write("node.gam.new", bytes);
      ASSERT_EQ(::rename(n.dir.file("node.gam.new").c_str(), games.c_str()), 0);
    } else if (std::string(how) == "in place") {
      const int fd = ::open(games.c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
      ::close(fd);
      // Its time moves on, as it does at least by the next clock tick.
      const timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 10, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, games.c_str(), later, 0), 0);
    }
    n.caller.send("B\r");
    n.finish();
    const e2e::image r = n.exitrecord("txexit1.B");
    expectfield(r, x::game + g::name, 30,
                std::string(how) == "unchanged" ? "The Bank" : "The Bank Anew");
  }
}

// A menu file in another case than the parameter file names it is shown.
TEST(MenuCall, TheMenuFileIsFoundInAnyCase) {
  for (const terminal t : {tty, ansi}) {
    SCOPED_TRACE(t);
    node n(t);
    const std::string menu = t == ansi ? "menu.ans" : "menu.asc";
    ASSERT_EQ(
        ::rename(n.dir.file(menu).c_str(), n.dir.file(t == ansi ? "Menu.Ans" : "MENU.ASC").c_str()),
        0);
    n.start();
    const std::string pass = menupass(t, menushown(t), kPromptShown);
    std::string got;
    n.until(pass, got);
    EXPECT_EQ(got, pass);
    n.caller.send("B\r");
    n.finish();
    expectfield(n.exitrecord("txexit1.B"), x::menufile, 60, menu);
  }
}

TEST(MenuCall, AMissingMenuFileIsLoggedOnceAndThePromptStillComes) {
  node n(tty);
  ::unlink(n.dir.file("menu.asc").c_str());
  n.start();
  std::string got;
  n.until(kPromptShown, got);
  n.caller.send("Z\r");  // no such door: a second pass
  n.until(kPromptShown, got);
  n.caller.send("B\r");
  n.finish();
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.B"});
  const std::string log = n.log();
  const auto once = log.find(" Menu file menu.asc not found\r\n");
  EXPECT_NE(once, std::string::npos) << log;
  EXPECT_EQ(log.find("Menu file", once + 2), std::string::npos) << log;
}

TEST(MenuCall, OffLineDoorsShowTheirTextAndWait) {
  node n(ansi);
  n.start();
  const std::string pass = menupass(ansi, menushown(ansi), kPromptShown);
  std::string got;
  n.until(pass, got);
  for (const std::string& c : {std::string("c"), std::string("D")}) {
    const std::string text = c == "c" ? "Closed today." : "Also closed.";
    n.caller.send(c + "\r");
    std::string shown;
    n.until(c + "\r" + text, shown);
    // About two seconds go by before the next pass.
    EXPECT_EQ(n.caller.receive(1500, 1500), "");
    std::string next;
    n.until(pass, next);
    EXPECT_EQ(shown + next, c + "\r" + text + pass);
  }
  // The way back to the BBS asks for neither privilege nor password.
  n.caller.send("G\r");
  n.finish();
  got = n.caller.receive();
  EXPECT_EQ(got, "G\r" + loading(ansi, "Loading Goodbye"));
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.G"});
  EXPECT_NE(n.log().find("Sel: G [Exit] [29]"), std::string::npos) << n.log();
}

TEST(MenuCall, OneShotRunNeverTalksToTheCaller) {
  node n(ansi);
  n.start({"/Pnode.prm", "/SA"});
  const std::string got = n.caller.receive(300, 5000);
  n.finish();
  EXPECT_EQ(got, "");
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.A"});
  EXPECT_EQ(e2e::readfile(n.dir.file("doors/arena/DOOR.SYS")), doorsys52());
  const e2e::image r = n.exitrecord("txexit1.A");
  EXPECT_EQ(r.geti16(x::oneshot), -1);
  EXPECT_EQ(r.geti16(x::overwrite), -1);
}

TEST(MenuCall, LongMenuLinesAndAnyByteValuePassWhole) {
  node n(tty);
  std::string body;
  for (int i = 0; i < 70000; ++i) body += static_cast<char>('a' + i % 26);
  std::string odd;
  for (int c = 0x80; c < 0x100; ++c) odd += static_cast<char>(c);
  n.dir.write("menu.asc", body + "\r\n" + odd + "\r\rx\r\n\n" + bytes("nul\0here", 8));
  n.start();
  const std::string menu = body + "\r\n" + odd + "\r\rx\r\n\r\n" + bytes("nul\0here", 8) + "\r\n";
  const std::string pass = menupass(tty, menu, kPromptShown);
  std::string got;
  n.until(pass, got);
  EXPECT_TRUE(got == pass) << got.size() << " bytes, want " << pass.size();
  n.caller.hangup();
  n.finish();
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.$$2"});
}

}  // namespace
