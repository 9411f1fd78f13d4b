// The caller channel through the real program: an Opus caller at the menu
// prompt over a socket pair or on standard input/output, typing, idling and
// hanging up, and the sysop's F8 and F9 on a pseudo-terminal.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e_support.h"

namespace {

namespace x = e2e::exitrec;
namespace p = e2e::prm;

const char kStart[] = "@1991-12-31 23:30:00";

struct node {
  e2e::scratchdir dir;
  e2e::image prm = e2e::nodeprm();
  e2e::socketcaller caller;
  std::unique_ptr<e2e::child> program;

  node() {
    prm.i16(p::bbstype, 1)
        .i16(p::comport, 0)
        .text(p::prompt, 60, "Choose: ")
        .text(p::asciifile, 60, "menu.asc")
        .i32(p::mintime, 0);
    dir.write("lastus01.dat", e2e::opuscaller().bytes);
    dir.write("menu.asc", "(A) Arena  (B) Bank  (W) Vault\r\n");
    dir.write("node.gam",
              e2e::gamesfile({e2e::door("A", "Arena", 1), e2e::door("B", "Bank", 1),
                              e2e::door("W", "Vault", 1).text(e2e::gam::password, 10, "Sesame")}));
  }
  e2e::runoptions options(const std::string& port) {
    dir.write("node.prm", prm.bytes);
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = {"/Pnode.prm"};
    o.ini = "[ports]\n0 = " + port + "\n";
    o.faketime = kStart;
    o.timeoutms = 20000;
    return o;
  }
  void start(const std::string& speed = "") {
    e2e::runoptions o = options("socket 3 raw");
    o.faketime += speed;
    o.caller = &caller;
    program = std::make_unique<e2e::child>("tavernix", o);
  }
  std::string until(const std::string& what) {
    std::string got;
    EXPECT_TRUE(caller.receiveuntil(what, got)) << "never received: " << what << "\ngot: " << got;
    return got;
  }
  void finish() {
    const e2e::runresult r = program->wait();
    EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  }
  std::vector<std::string> exitfiles() const { return e2e::exitfiles(dir.path()); }
  e2e::image exitrecord(const std::string& name) const { return e2e::exitrecord(dir.file(name)); }
};

std::string field(std::size_t width, const std::string& s) {
  return e2e::image(width).text(0, width, s).str();
}

void expectfatal(const node& n, int code, const std::string& msg) {
  const std::string name = "txexit1.$$" + std::to_string(code);
  ASSERT_EQ(n.exitfiles(), std::vector<std::string>{name});
  const e2e::image rec = n.exitrecord(name);
  EXPECT_EQ(rec.geti16(x::fatalcode), code);
  EXPECT_EQ(rec.gettext(x::fatalmsg, 60), field(60, msg));
  EXPECT_EQ(rec.gettext(x::area, 40), field(40, "Writing to screen"));
}

TEST(CallerChannel, HangingUpAtThePromptIsFatalTwo) {
  node n;
  n.start();
  n.until("Choose:");
  n.caller.send("A");  // half a selection, then the line drops
  n.caller.hangup();
  n.finish();
  expectfatal(n, 2, "Carrier lost");
}

// A TCP connection whose client reset it (he hung up while a door ran and
// the door's write drew the reset), handed to the next run of the menu: the
// caller is gone, a lost carrier, not a port that is no socket.
TEST(CallerChannel, AConnectionResetBeforeTheRunIsFatalTwo) {
  node n;
  e2e::expectlostcarrierbeforetherun(n.options("socket 0"), n.dir.path());
}

// A socket a telnet client reaches directly (inetd, systemd, tcpserver) with
// "negotiate": echo and suppress-go-ahead are offered before anything else,
// so the client leaves line mode; a BBS's socket is offered nothing.
TEST(CallerChannel, NegotiatingSocketOffersTheTelnetOptions) {
  const std::string offers = "\xFF\xFB\x01\xFF\xFB\x03";  // WILL ECHO, WILL SUPPRESS-GO-AHEAD
  for (const char* port : {"socket 3 negotiate", "socket 3"}) {
    SCOPED_TRACE(port);
    node n;
    e2e::runoptions o = n.options(port);
    o.caller = &n.caller;
    n.program = std::make_unique<e2e::child>("tavernix", o);
    const std::string got = n.until("Choose:");
    EXPECT_EQ(got.rfind(offers, 0) == 0, std::string(port) != "socket 3") << got;
    if (std::string(port) == "socket 3") {
      EXPECT_EQ(got.find('\xFF'), std::string::npos) << got;
    }
    n.caller.send(std::string("\xFF\xFD\x01\xFF\xFD\x03", 6) + "a\r\n");  // DO ECHO, DO SGA
    n.finish();
    EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.A"});
  }
}

TEST(CallerChannel, EndOfStandardInputIsFatalTwo) {
  node n;
  e2e::runoptions o = n.options("stdio");
  o.input = "";
  const e2e::runresult r = e2e::run("tavernix", o);
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  expectfatal(n, 2, "Carrier lost");
}

// The program with the caller on pipes as standard input and output (our
// ends are not inherited: the program's are the only ones), read up to the
// prompt.
struct pipecaller {
  int in = -1, out = -1;  // ours: to the program's input, from its output
  std::string seen;
  std::unique_ptr<e2e::child> program;

  explicit pipecaller(node& n) {
    e2e::runoptions o = n.options("stdio");
    int tochild[2], fromchild[2];
    if (::pipe2(tochild, O_CLOEXEC) != 0 || ::pipe2(fromchild, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "no pipes";
      return;
    }
    o.stdinfd = tochild[0];
    o.stdoutfd = fromchild[1];
    program = std::make_unique<e2e::child>("tavernix", o);
    ::close(tochild[0]);
    ::close(fromchild[1]);
    in = tochild[1];
    out = fromchild[0];
    char buf[4096];
    while (seen.find("Choose:") == std::string::npos) {
      const ssize_t k = ::read(out, buf, sizeof buf);
      if (k <= 0) break;
      seen.append(buf, static_cast<std::size_t>(k));
    }
  }
  ~pipecaller() {
    for (int fd : {in, out})
      if (fd >= 0) ::close(fd);
  }
};

// A hang-up of any kind ends the call as a lost carrier: the one exit file
// says so.
void expectcarrierlost(const node& n) {
  ASSERT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.$$2"});
  const e2e::image rec = n.exitrecord("txexit1.$$2");
  EXPECT_EQ(rec.geti16(x::fatalcode), 2);
  EXPECT_EQ(rec.gettext(x::fatalmsg, 60), field(60, "Carrier lost"));
}

using clocktime = std::chrono::steady_clock;

// Standard input stays open; the reader of standard output goes away.
TEST(CallerChannel, ClosedStandardOutputAtThePromptIsFatalTwoAtOnce) {
  node n;
  pipecaller p(n);
  ::close(p.out);
  p.out = -1;
  const auto closed = clocktime::now();
  const e2e::runresult r = p.program->wait();
  EXPECT_LT(clocktime::now() - closed, std::chrono::seconds(1));
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  expectcarrierlost(n);
}

// The BBS ends the node with SIGTERM or SIGHUP while the caller sits at the
// prompt: a lost carrier at once, and the socket closed behind it.
TEST(CallerChannel, TerminateAndHangUpSignalsOnASocketAreFatalTwo) {
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    node n;
    n.start();
    n.until("Choose:");
    e2e::signalprogram(n.program->pid(), sig);
    const auto sent = clocktime::now();
    n.finish();
    EXPECT_LT(clocktime::now() - sent, std::chrono::seconds(1));
    EXPECT_EQ(n.caller.receive(100, 2000), "");  // the other end is closed
    expectcarrierlost(n);
  }
}

// Every mode, flag and control character of the terminal as it was.
void expectsameterminal(int fd, const termios& before) {
  termios after{};
  ASSERT_EQ(::tcgetattr(fd, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(std::vector<cc_t>(after.c_cc, after.c_cc + NCCS),
            std::vector<cc_t>(before.c_cc, before.c_cc + NCCS));
}

// The caller on a pseudo-terminal as standard input and output, its
// settings taken before the program starts.
struct stdioterminal {
  e2e::terminal t;
  termios before{};
  std::unique_ptr<e2e::child> program;

  explicit stdioterminal(node& n) {
    EXPECT_EQ(::tcgetattr(t.slave(), &before), 0);
    e2e::runoptions o = n.options("stdio");
    o.stdinfd = o.stdoutfd = t.slave();
    program = std::make_unique<e2e::child>("tavernix", o);
  }
};

// On standard input and output that are a terminal, it is left as it was.
TEST(CallerChannel, TerminateSignalOnAStdioTerminalRestoresIt) {
  node n;
  stdioterminal s(n);
  ASSERT_TRUE(s.t.waitfor("Choose:")) << s.t.shown();
  e2e::signalprogram(s.program->pid(), SIGTERM);
  const e2e::runresult r = s.program->wait();
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  expectsameterminal(s.t.slave(), s.before);
  expectcarrierlost(n);
}

// A failure once the line is open (the chosen door's directory is missing)
// goes through the error handler, which gives the line back as it was.
void withmissingdoordirectory(node& n) {
  n.dir.write("node.gam",
              e2e::gamesfile({e2e::door("A", "Arena", 1).text(e2e::gam::path, 60, "NODIR\\")}));
}

void expecterrorhandler(const node& n, const e2e::runresult& r) {
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  EXPECT_NE(r.err.find(". Error Number 76\r\nPlease advise the authors..\r\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{});
}

TEST(CallerChannel, ErrorHandlerOnAStdioTerminalGivesItBack) {
  node n;
  withmissingdoordirectory(n);
  stdioterminal s(n);
  ASSERT_TRUE(s.t.waitfor("Choose:")) << s.t.shown();
  s.t.type("a\r");
  expecterrorhandler(n, s.program->wait());
  expectsameterminal(s.t.slave(), s.before);
}

TEST(CallerChannel, ErrorHandlerOnASocketEndsTheCall) {
  node n;
  withmissingdoordirectory(n);
  n.start();
  n.until("Choose:");
  n.caller.send("a\r");
  expecterrorhandler(n, n.program->wait());
  n.caller.receive(100, 2000);  // to the end of the stream: the call is over
}

// Output waiting to go out when a failure ends the run still reaches the
// caller: here the pick's echo, with the games file gone since the menu.
TEST(CallerChannel, ThePicksEchoReachesTheCallerWhenTheRunFails) {
  node n;
  n.start();
  n.until("Choose:");
  ASSERT_EQ(std::remove(n.dir.file("node.gam").c_str()), 0);
  n.caller.send("a\r");
  const e2e::runresult r = n.program->wait();
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  EXPECT_NE(r.err.find("Please advise the authors..\r\n"), std::string::npos) << r.err;
  EXPECT_EQ(n.caller.receive(100, 2000).substr(0, 2), "a\r");
}

TEST(CallerChannel, CallerOnStandardIoTypesASelection) {
  node n;
  const e2e::stdiocall c = e2e::runstdiocaller("tavernix", n.options("stdio"), "Choose:", "b\r");
  EXPECT_TRUE(e2e::endednormally(c.result)) << c.result.err;
  EXPECT_NE(c.seen.find("Choose:b\r"), std::string::npos) << c.seen;
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.B"});
}

TEST(CallerChannel, EchoBackspaceAndMaskedPassword) {
  node n;
  n.start();
  n.until("Choose:");
  n.caller.send("X\b");
  EXPECT_EQ(n.until("X\b \b"), "X\b \b");
  n.caller.send("w \x01\x1b\r");  // the blank echoes, the controls do not
  EXPECT_EQ(n.until("Password: ").substr(0, 3), "w \r");
  n.caller.send("Ses\bsame\r");              // every accepted byte a dot, Enter too
  const std::string echo = "...\b \b.....";  // the loading line may follow at once
  EXPECT_EQ(n.until(echo).substr(0, echo.size()), echo);
  n.finish();
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.W"});
}

TEST(CallerChannel, DelErasesAndABareLfChooses) {
  const struct {
    std::string typed, exitfile;
  } cases[] = {{"x\x7f"
                "a\r",
                "txexit1.A"},
               {"b\n", "txexit1.B"}};
  for (const auto& c : cases) {
    node n;
    n.start();
    n.until("Choose:");
    n.caller.send(c.typed);
    n.finish();
    EXPECT_EQ(n.exitfiles(), std::vector<std::string>{c.exitfile}) << c.typed;
  }
}

TEST(CallerChannel, Utf8CallerSeesBoxesAndTypesAccents) {
  node n;
  n.dir.write("menu.asc", "\xC9\xCD\xBB (A) Ar\x82na\r\n");
  e2e::runoptions o = n.options("socket 3 raw utf8");
  o.caller = &n.caller;
  n.program = std::make_unique<e2e::child>("tavernix", o);
  const std::string menu = n.until("Choose:");
  EXPECT_NE(menu.find("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 (A) Ar\xC3\xA9na\r\n"),
            std::string::npos)
      << menu;
  // The accent reaches the line input as 82h, which it drops: no "?" is left.
  n.caller.send(
      "\xC3\xA9"
      "a\r");
  n.finish();
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.A"});
}

TEST(CallerChannel, IdleCallerIsRemindedOnceThenSentBack) {
  node n;
  n.prm.i16(p::reminder, 3).i16(p::timeout, 6);
  n.start(" x10");
  std::string got = n.until("Choose:");
  n.finish();
  got += n.caller.receive();  // all of it is there once the program has ended
  EXPECT_EQ(got.substr(got.find("Choose:") + 7), "Wakey Wakey! Wake Up!\a\aInactivity TimeOut\a");
  expectfatal(n, 4, "John Smith Inactivity TimeOut");
}

// The voluntary context switches of the program a child runs (under faketime,
// its child): each is one wake from a wait. -1 when it cannot be read.
long wakeups(int pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  if (name == "faketime") {
    std::ifstream kids("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                       "/children");
    if (!(kids >> pid)) return -1;
  }
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
  return -1;
}

// Nobody types and no sysop's screen shows the idle counter: the node sleeps
// until something is due (here the next minute of the time count), where
// passes of a tenth of a second made fifty wakes in five seconds.
TEST(CallerChannel, IdleNodeWithoutAScreenSleeps) {
  node n;
  n.prm.i16(p::reminder, 600).i16(p::timeout, 1200);
  n.start();
  n.until("Choose:");
  const long before = wakeups(n.program->pid());
  std::this_thread::sleep_for(std::chrono::seconds(5));
  const long after = wakeups(n.program->pid());
  ASSERT_GE(before, 0);
  EXPECT_LE(after - before, 10);
  n.caller.send("a\r");
  n.finish();
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.A"});
}

// The program's clock runs 30 times as fast: 4.5 real seconds at the prompt
// are two minutes and a quarter, whatever start-up took.
TEST(TimeLeft, MinutesSpentAtTheMenuComeOffTheHandOff) {
  node n;
  n.prm.i16(p::reminder, 3000).i16(p::timeout, 6000);
  n.start(" x30");
  n.until("Choose:");
  std::this_thread::sleep_for(std::chrono::milliseconds(4500));
  n.caller.send("a\r");
  n.finish();
  ASSERT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.A"});
  // His record leaves him 1469 minutes at 23:30.
  EXPECT_EQ(n.exitrecord("txexit1.A").geti16(x::timeleft), 1469 - 2);
  const std::string dorinfo = e2e::readfile(n.dir.file("DORINFO1.DEF"));
  EXPECT_EQ(dorinfo.substr(dorinfo.rfind("\r\n", dorinfo.size() - 3)), "\r\n1467\r\n");
}

// The minutes and the idle time at the menu are counted on a clock the zone
// does not move: two minutes and a quarter across Berlin's spring switch are
// two minutes, not an hour and two, and no hour of idling (timed out at 3500 s).
TEST(TimeLeft, MinutesAtTheMenuAcrossADaylightSavingSwitch) {
  node n;
  n.prm.i16(p::reminder, 3000).i16(p::timeout, 3500);
  e2e::runoptions o = n.options("socket 3 raw");
  o.faketime = "@2027-03-28 01:59:00 x30";
  o.env = {{"TZ", "Europe/Berlin"}};
  o.caller = &n.caller;
  n.program = std::make_unique<e2e::child>("tavernix", o);
  n.until("Choose:");
  std::this_thread::sleep_for(std::chrono::milliseconds(4500));
  n.caller.send("a\r");
  n.finish();
  ASSERT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.A"});
  // At 01:59 his record leaves him 2760 minutes (his time ends at 23:59
  // tomorrow by its clock fields).
  EXPECT_EQ(n.exitrecord("txexit1.A").geti16(x::timeleft), 2760 - 2);
}

TEST(TimeLeft, TimeRunningOutAtTheMenuIsTheTimeUpEnding) {
  node n;
  n.prm.i16(p::reminder, 3000).i16(p::timeout, 6000).i32(p::mintime, 1468);  // one minute left
  n.start(" x30");
  n.until("Choose:");
  n.until("Bzzzzzzzzt!  Your Time is UP ! John\r\nReturning you to Test Node BBS\r\n");
  n.finish();
  ASSERT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.$$4"});
  const e2e::image rec = n.exitrecord("txexit1.$$4");
  EXPECT_EQ(rec.gettext(x::fatalmsg, 60), field(60, "User time expired"));
  EXPECT_EQ(rec.geti16(x::timeleft), 0);
}

// The sysop's terminal: a pseudo-terminal running the program's screen.
struct sysopterminal {
  int master = -1, slave = -1;
  sysopterminal() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(master);
    ::unlockpt(master);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ::ioctl(master, TIOCSWINSZ, &ws);
    slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    // Only the program's standard input and output hold the terminal, so
    // closing it here hangs it up.
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  }
  ~sysopterminal() {
    ::close(slave);
    ::close(master);
  }
  void type(const std::string& keys) {
    ASSERT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // Keep the terminal's output flowing so the program never blocks on it.
  void drain() {
    char buf[4096];
    for (ssize_t k; (k = ::read(master, buf, sizeof buf)) > 0;)
      shown.append(buf, static_cast<std::size_t>(k));
  }
  // Press a key until the screen shows what it does (a key pressed before the
  // prompt waits is dropped with the type-ahead).
  bool press(const std::string& key, const std::string& effect) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      shown.clear();
      type(key);
      for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        drain();
        if (shown.find(effect) != std::string::npos) return true;
      }
    }
    return false;
  }
  std::string shown;
};

void startonterminal(node& n, sysopterminal& t, const std::string& term = "xterm") {
  e2e::runoptions o = n.options("socket 3 raw");
  o.caller = &n.caller;
  o.stdinfd = t.slave;
  o.stdoutfd = t.slave;
  o.env = {{"TERM", term}};
  n.program = std::make_unique<e2e::child>("tavernix", o);
}

// A local session ends as a port session does when the BBS ends the node,
// also when SIGHUP came ignored (a BBS started under nohup).
TEST(SysopKeys, SignalsEndALocalSessionAsALostCarrier) {
  const struct {
    int sig;
    bool ignoredatstart;
  } cases[] = {{SIGTERM, false}, {SIGHUP, false}, {SIGHUP, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sig);
    node n;
    sysopterminal t;
    termios before{};
    ASSERT_EQ(::tcgetattr(t.slave, &before), 0);
    e2e::runoptions o = n.options("stdio");
    o.args.push_back("/L");
    o.stdinfd = o.stdoutfd = t.slave;
    o.env = {{"TERM", "xterm"}};
    o.ignorehangup = c.ignoredatstart;
    n.program = std::make_unique<e2e::child>("tavernix", o);
    for (int i = 0; i < 400 && t.shown.find("Choose:") == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      t.drain();
    }
    ASSERT_NE(t.shown.find("Choose:"), std::string::npos);
    e2e::signalprogram(n.program->pid(), c.sig);
    for (int i = 0; i < 400 && n.exitfiles().empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      t.drain();
    }
    n.finish();
    expectcarrierlost(n);
    expectsameterminal(t.slave, before);
  }
}

// Synchronet sets TERM=pc3 for doors, which the terminal database here does
// not know: the sysop is told, and the caller is served without the screen.
TEST(SysopKeys, UnknownTerminalTypeIsSaidAndTheCallIsServed) {
  node n;
  n.prm.text(p::logfile, 60, "node.log");
  sysopterminal t;
  startonterminal(n, t, "pc3");
  n.until("Choose:");
  n.caller.send("a\r");
  for (int i = 0; i < 400 && n.exitfiles().empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    t.drain();
  }
  const e2e::runresult r = n.program->wait();
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.A"});
  const std::string said =
      "No local screen: the terminal type \"pc3\" (TERM) is not known here; carrying on "
      "without it";
  EXPECT_NE(r.err.find(said + "\r\n"), std::string::npos) << r.err;
  EXPECT_NE(e2e::readfile(n.dir.file("node.log")).find(said + "\r\n"), std::string::npos);
}

TEST(SysopKeys, F8SendsTheCallerBack) {
  node n;
  sysopterminal t;
  startonterminal(n, t);
  n.until("Choose:");
  t.drain();
  for (int i = 0; i < 400 && n.exitfiles().empty(); ++i) {
    if (i % 20 == 0) t.type("\x1b[19~");  // F8, again if it came before the wait
    t.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  t.drain();
  n.finish();
  expectfatal(n, 9, "Sysop turfed user..");
}

TEST(SysopKeys, F9TogglesTheDisplaySwitchForTheRestOfTheCall) {
  node n;
  sysopterminal t;
  startonterminal(n, t);  // the parameter file has snoop off
  n.until("Choose:");
  t.drain();
  ASSERT_TRUE(t.press("\x1b[20~", "Snoop On"));  // F9
  // Off: the message is shown before the switch goes off, so it is seen.
  ASSERT_TRUE(t.press("\x1b[20~", "Snoop Off"));
  ASSERT_TRUE(t.press("\x1b[20~", "Snoop On"));
  n.caller.send("b\r");
  for (int i = 0; i < 400 && n.exitfiles().empty(); ++i) {
    t.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  t.drain();
  n.finish();
  ASSERT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.B"});
  EXPECT_EQ(n.exitrecord("txexit1.B").geti16(x::tavernix + p::snoop), -1);
}

// CPU seconds used so far by a process and its children (the program runs
// under faketime, which waits for it).
double cpuof(int pid) {
  const std::string dir = "/proc/" + std::to_string(pid);
  std::ifstream f(dir + "/stat");
  std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (stat.rfind(')') == std::string::npos) return 0;
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) rest >> skip;  // state .. cmajflt
  long long utime = 0, stime = 0;
  rest >> utime >> stime;
  double used = static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  std::ifstream c(dir + "/task/" + std::to_string(pid) + "/children");
  for (int kid; c >> kid;) used += cpuof(kid);
  return used;
}

TEST(SysopKeys, ClosedSysopTerminalLeavesTheCallerServedWithoutSpinning) {
  node n;
  auto t = std::make_unique<sysopterminal>();
  startonterminal(n, *t);
  n.until("Choose:");
  t->drain();
  t.reset();  // the sysop's terminal goes away: its descriptor reports hang-up
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const double cpu0 = cpuof(n.program->pid());
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_LT(cpuof(n.program->pid()) - cpu0, 0.3);
  n.caller.send("b\r");
  n.finish();
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.B"});
}

// Under a BBS that runs doors on pipes there is no keyboard to answer a
// local session: it is timed out, or it would hold the node for good.
TEST(SysopKeys, LocalSessionWithoutAKeyboardIsTimedOut) {
  node n;
  n.prm.i16(p::comport, 255).i32(p::mintime, 2000).i16(p::reminder, 3).i16(p::timeout, 6);
  e2e::runoptions o = n.options("stdio");
  o.args.push_back("/L");
  o.faketime += " x10";
  const e2e::runresult r = e2e::run("tavernix", o);
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  expectfatal(n, 4, "John Smith Inactivity TimeOut");
}

TEST(SysopKeys, LocalCallerGetsAnHourAndIsNeverRemindedNorTimedOut) {
  node n;
  // The caller record leaves him minus 531 minutes; one second of reminder
  // and two of timeout would end a remote call almost at once.
  n.prm.i16(p::comport, 255).i32(p::mintime, 2000).i16(p::reminder, 1).i16(p::timeout, 2);
  sysopterminal t;
  e2e::runoptions o = n.options("stdio");
  o.args.push_back("/L");
  o.faketime += " x10";
  o.stdinfd = t.slave;
  o.stdoutfd = t.slave;
  o.env = {{"TERM", "xterm"}};
  n.program = std::make_unique<e2e::child>("tavernix", o);
  for (int i = 0; i < 400 && t.shown.find("Choose:") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    t.drain();
  }
  ASSERT_NE(t.shown.find("Choose:"), std::string::npos);
  for (int i = 0; i < 30; ++i) {  // 15 idle seconds on the program's clock
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    t.drain();
  }
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{});
  EXPECT_EQ(t.shown.find("Wakey"), std::string::npos);
  for (int i = 0; i < 400 && n.exitfiles().empty(); ++i) {
    if (i % 20 == 0) t.type("\x1b[19~");  // F8
    t.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  t.drain();
  n.finish();
  expectfatal(n, 9, "Sysop turfed user..");
  EXPECT_EQ(n.exitrecord("txexit1.$$9").geti16(x::timeleft), 60);
  EXPECT_EQ(n.exitrecord("txexit1.$$9").geti16(x::localcaller), -1);
}

}  // namespace
