// DOS doors under DOSBox behind the door runner: our test door TXTEST.COM
// on COM1, with docs/dos/dosbox.conf, greeting the caller its DOOR.SYS
// names; the caller back at the menu, two callers in two DOSBoxes, and a
// hang-up inside DOSBox that leaves nothing of it running.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e_support.h"
#include "tests/launcher_testkit.h"

namespace {

namespace p = e2e::prm;
namespace g = e2e::gam;
namespace x = e2e::exitrec;

using launcherkit::nowms;

std::string dosdir() { return TX_DOS_DIR; }

// Why the DOSBox tests cannot run here, "" when they can.
std::string nodosbox() {
  if (!e2e::exists(dosdir() + "/TXTEST.COM")) return "the DOS programs are not built (no nasm)";
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
    if (::access((std::string(dir) + "/dosbox").c_str(), X_OK) == 0) return "";
  return "dosbox is not installed";
}

#define NEED_DOSBOX()                                     \
  do {                                                    \
    const std::string why = nodosbox();                   \
    if (!why.empty()) GTEST_SKIP() << why << ": skipped"; \
  } while (0)

bool contains(const std::string& text, const std::string& what) {
  return text.find(what) != std::string::npos;
}

// The DOS door's directory as a sysop sets it up: the test door, a START.BAT
// that runs it on the node's DOOR.SYS, and the documented configuration.
void dosdoor(const e2e::scratchdir& dir, const std::string& at) {
  dir.write(at + "/TXTEST.COM", e2e::readbytes(dosdir() + "/TXTEST.COM"));
  dir.write(at + "/START.BAT", "@echo off\r\nTXTEST N%1\\DOOR.SYS\r\n");
  dir.write(at + "/../dosbox.conf", e2e::readfile(e2e::sourcedir() + "/docs/dos/dosbox.conf"));
}

// A BBS with one parameter file for nodes 1 and 2, the DOS door D (DOOR.SYS,
// a directory per node) and G "Return to BBS", run by docs/launcher.sh.
struct site {
  e2e::scratchdir dir;

  // sysopdisplay: the node's screen shows the call (for a watcher).
  explicit site(bool sysopdisplay = false) {
    e2e::image prm = e2e::nodeprm();
    prm.i16(p::bbstype, 1)
        .i16(p::snoop, sysopdisplay ? -1 : 0)
        .i16(p::comport, 0)
        .text(p::prompt, 60, "Choose: ")
        .i32(p::mintime, 0)
        .text(p::syspath, 60, "bbs\\n%N\\")
        .text(p::logfile, 60, "node%N.txt")
        .text(p::asciifile, 60, "menu.asc");
    dir.write("tavernix.prm", prm.bytes);
    dir.write("bbs/n1/lastus01.dat", e2e::opuscaller().bytes);
    dir.write("bbs/n2/lastus02.dat", e2e::opuscaller().text(0, 36, "Mary Jones").bytes);
    dir.write("menu.asc", "(D) Dungeon  (G) Goodbye\r\n");
    e2e::image dungeon = e2e::door("D", "Dungeon", 16);
    dungeon.text(g::path, 60, "doors\\dos\\n%N\\");
    dir.write("node.gam", e2e::gamesfile({dungeon, e2e::door("G", "Bye", 0)}));
    dosdoor(dir, "doors/dos");
  }
};

// A caller of the site's launcher, on the real clock: DOSBox keeps its own time.
struct call : launcherkit::launchercall {
  call(const site& s, const std::string& nodes,
       const std::string& ini = "[ports]\n0 = socket 3 raw\n")
      : launchercall(s.dir, nodes, false, {}, "", ini) {}
};

TEST(DosDoor, GreetsTheCallerItsDoorSysNamesAndTheMenuComesBack) {
  NEED_DOSBOX();
  site s;
  call c(s, "1");
  c.until("Choose:");
  c.caller.send("d\r");
  c.until("Hello, John Smith!\r\nPress a key: ");
  c.caller.send("\xff");  // CP437's last character, a telnet IAC on a telnet line
  c.until("\r\nYou pressed \xff.\r\n");
  c.until("Choose:");
  c.caller.send("g\r");
  c.finish();
  EXPECT_FALSE(contains(c.seen, "TXTEST:")) << c.seen;  // mode 44h opened: the fix was loaded
  EXPECT_FALSE(contains(c.seen, "DOSBox")) << c.seen;   // its banner went to the door log
  EXPECT_TRUE(contains(e2e::readfile(s.dir.file("node1.log")), "DOSBox version")) << "door log";
  EXPECT_TRUE(contains(e2e::readfile(s.dir.file("node1.txt")), "Door Dungeon: 0 min"));
  EXPECT_EQ(e2e::exitfiles(s.dir.path()), std::vector<std::string>{"txexit1.G"});
}

TEST(DosDoor, TwoCallersInTwoDosboxesOnNodes1And2) {
  NEED_DOSBOX();
  site s;
  call one(s, "auto");
  one.until("Choose:");
  call two(s, "auto");
  two.until("Choose:");
  one.caller.send("d\r");
  two.caller.send("d\r");
  one.until("Hello, John Smith!\r\n");
  two.until("Hello, Mary Jones!\r\n");
  two.caller.send("2");
  one.caller.send("1");
  one.until("You pressed 1.\r\n");
  two.until("You pressed 2.\r\n");
  for (call* c : {&one, &two}) {
    c->until("Choose:");
    c->caller.send("g\r");
    c->finish();
  }
  for (const char* n : {"1", "2"})
    EXPECT_TRUE(contains(e2e::readfile(s.dir.file(std::string("dosbox") + n + ".conf")),
                         std::string("CALL START.BAT ") + n + "\n"));
}

// The sysop watching the node presses F8 while the caller is in the DOS
// door: DOSBox is ended and the caller is back at the menu.
TEST(DosDoor, TheSysopsF8EndsDosboxAndTheMenuComesBack) {
  NEED_DOSBOX();
  site s(true);
  const std::string ini =
      "[ports]\n0 = socket 3 raw\n[console]\ndir = " + s.dir.file("console") + "\n";
  call c(s, "1", ini);
  c.until("Choose:");
  e2e::terminal term;
  e2e::runoptions o;
  o.cwd = s.dir.path();
  o.ini = ini;
  o.args = {"--watch", "1"};
  o.stdinfd = term.slave();
  o.stdoutfd = term.slave();
  o.env = {{"TERM", "xterm"}};
  e2e::child watch("tavernix", o);
  ASSERT_TRUE(term.waitfor("(D) Dungeon")) << term.shown();
  c.caller.send("d\r");
  c.until("Press a key: ");
  ASSERT_TRUE(term.waitfor("Press a key:")) << term.shown();  // the watch is on the door
  term.type("\x1b[19~");                                      // F8
  c.until("Choose:");
  c.caller.send("g\r");
  c.finish();
  term.type("\x1d");  // detach
  watch.wait();
  const std::string log = e2e::readfile(s.dir.file("node1.txt"));
  EXPECT_TRUE(contains(log, "Door Dungeon: 0 min, ended by the sysop (F8)")) << log;
  EXPECT_FALSE(contains(c.seen, "You pressed")) << c.seen;
}

// The runner's child processes.
std::vector<int> children(int parent) {
  std::vector<int> out;
  DIR* d = ::opendir("/proc");
  if (d == nullptr) return out;
  while (const dirent* e = ::readdir(d)) {
    const int pid = std::atoi(e->d_name);
    if (pid <= 0) continue;
    const std::string stat = e2e::readfile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    int ppid = 0;
    if (close != std::string::npos &&
        std::sscanf(stat.c_str() + close + 1, " %*c %d", &ppid) == 1 && ppid == parent)
      out.push_back(pid);
  }
  ::closedir(d);
  return out;
}

// A node's call handed to the DOS door, run by the runner alone: the test
// writes the exit file and the drop file the menu would have.
struct runnernode {
  e2e::scratchdir dir;
  e2e::image rec{x::length};
  e2e::socketcaller caller;
  std::unique_ptr<e2e::child> runner;

  runnernode() {
    e2e::image prm = e2e::nodeprm();
    prm.i16(p::comport, 0).text(p::logfile, 60, "node.txt");
    e2e::image dungeon = e2e::door("D", "Dungeon", 16);
    rec.put(x::tavernix, prm)
        .put(x::game, dungeon)
        .text(x::username, 36, "John Smith")
        .i16(x::timeleft, 30)
        .text(x::selection, 10, "D");
    dir.write("txexit1.D", rec.bytes);
    dosdoor(dir, "doors/dos");
    dir.write("doors/dos/n1/DOOR.SYS",
              "COM1:\r\n115200\r\n8\r\n1\r\n115200\r\nN\r\nN\r\nY\r\nY\r\n"
              "John Smith\r\n");
  }
  void start(const std::string& ini = "", const std::string& conf = "doors/dosbox.conf",
             const std::string& faketime = "") {
    e2e::runoptions o;
    o.faketime = faketime;
    o.cwd = dir.path();
    o.args = {"--door", "txexit1.D", "--dir", "doors/dos", "--dosbox", conf, "START.BAT %N"};
    o.ini = "[ports]\n0 = socket 3 raw\n" + ini;
    o.caller = &caller;
    o.timeoutms = 30000;
    runner = std::make_unique<e2e::child>("tavernix", o);
  }
  std::string until(const std::string& what) {
    std::string got;
    EXPECT_TRUE(caller.receiveuntil(what, got)) << "never received: " << what << "\ngot: " << got;
    return got;
  }
  std::string log() const { return e2e::readfile(dir.file("node.txt")); }
};

// The caller hangs up while DOSBox starts (it has not dialled yet) or inside
// the door: within a few seconds DOSBox's process group is gone.
TEST(DosDoor, HangingUpEndsDosboxsProcessGroup) {
  NEED_DOSBOX();
  for (const bool started : {false, true}) {
    SCOPED_TRACE(started ? "inside the door" : "while DOSBox starts");
    runnernode n;
    n.start();
    std::vector<int> dosbox;
    if (started) {
      n.until("Press a key: ");
      dosbox = children(n.runner->pid());
    } else {
      for (const long long end = nowms() + 5000; dosbox.empty() && nowms() < end;)
        dosbox = children(n.runner->pid());
    }
    ASSERT_EQ(dosbox.size(), 1u);
    const long long hungup = nowms();
    n.caller.hangup();
    const e2e::runresult r = n.runner->wait();
    EXPECT_LT(nowms() - hungup, 4000);
    EXPECT_TRUE(r.exited && r.status == 3) << r.status << r.err;
    EXPECT_TRUE(::kill(-dosbox[0], 0) != 0 && errno == ESRCH) << "DOSBox's group lives on";
    EXPECT_TRUE(contains(n.log(), "Door Dungeon: 0 min, carrier lost\r\n")) << n.log();
  }
}

// The caller's last minute runs out in the DOS door (the clock 30 times as
// fast; on a slow machine DOSBox may still be starting): DOSBox's group is
// ended and the call ends as a time-up.
TEST(DosDoor, TimeUpInsideTheDosDoorEndsDosbox) {
  NEED_DOSBOX();
  runnernode n;
  n.rec.i16(x::timeleft, 1);
  n.dir.write("txexit1.D", n.rec.bytes);
  n.start("", "doors/dosbox.conf", "@1991-12-31 23:30:00 x30");
  std::vector<int> dosbox;
  for (const long long end = nowms() + 5000; dosbox.empty() && nowms() < end;)
    dosbox = children(n.runner->pid());
  ASSERT_EQ(dosbox.size(), 1u);
  const e2e::runresult r = n.runner->wait();
  EXPECT_TRUE(r.exited && r.status == 4) << r.status << r.err;
  EXPECT_TRUE(::kill(-dosbox[0], 0) != 0 && errno == ESRCH) << "DOSBox's group lives on";
  EXPECT_TRUE(contains(n.log(), "Door Dungeon: ")) << n.log();
  EXPECT_TRUE(contains(n.log(), ", time up\r\n")) << n.log();
  EXPECT_TRUE(e2e::exists(n.dir.file("txexit1.$$4")));
}

// What keeps a DOS door from starting: a message, the log line, status 1
// (the menu again), nothing left running.
TEST(DosDoor, RefusedWithAReasonAndTheCallerBackAtTheMenu) {
  struct tc {
    const char* name;
    const char* ini;
    const char* conf;
    const char* why;
  } cases[] = {
      {"no DOSBox", "[dosbox]\nprogram = /nonexistent/dosbox\n", "doors/dosbox.conf",
       "DOSBox (/nonexistent/dosbox) is not installed"},
      {"no configuration", "", "doors/none.conf", "none.conf cannot be read"},
      {"no helpers", "[dosbox]\ntools = /nonexistent\n", "doors/dosbox.conf",
       "TXWAIT.COM and TXOPEN.COM are not in /nonexistent"},
      {"a configuration that stops DOSBox", "", "doors/stop.conf",
       "before it connected to the runner"},
  };
  for (const tc& c : cases) {
    SCOPED_TRACE(c.name);
    runnernode n;
    n.dir.write("doors/stop.conf", "[autoexec]\nexit\n");
    // A program that exists where DOSBox is missing, so that only the case's fault shows.
    const std::string program = nodosbox().empty() ? "" : "[dosbox]\nprogram = /bin/true\n";
    n.start(*c.ini ? c.ini : program, c.conf);
    const e2e::runresult r = n.runner->wait();
    EXPECT_TRUE(r.exited && r.status == 1) << r.status << r.err;
    EXPECT_TRUE(contains(r.err, c.why)) << r.err;
    EXPECT_TRUE(contains(n.log(), "Door Dungeon: 0 min, not started: ")) << n.log();
  }
}

}  // namespace
