// docs/launcher.sh with the real program: a caller on an inherited socket goes
// from the menu to a door and back, and leaves on "Return to BBS" or a fatal
// end; the door inherits the same connection. Several callers share one
// parameter file and one games file, each on a node of its own.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e_support.h"
#include "tests/launcher_testkit.h"

namespace {

namespace p = e2e::prm;
namespace g = e2e::gam;

// A node directory for every node: the caller file, the log, the menu and
// the door's directory all per node through %N.
struct site {
  e2e::scratchdir dir;

  site() {
    e2e::image prm = e2e::nodeprm();
    prm.i16(p::bbstype, 1)
        .i16(p::comport, 0)
        .text(p::prompt, 60, "Choose: ")
        .i32(p::mintime, 0)
        .text(p::syspath, 60, "bbs\\n%N\\")
        .text(p::logfile, 60, "logs\\100%%-node%N.log")
        .text(p::asciifile, 60, "menus\\menu%N.asc");
    dir.write("tavernix.prm", prm.bytes);
    dir.write("bbs/n1/lastus01.dat", e2e::opuscaller().bytes);
    dir.write("bbs/n2/lastus02.dat", e2e::opuscaller().text(0, 36, "Mary Jones").bytes);
    dir.mkdir("logs");
    for (const char* n : {"1", "2"})
      dir.write(std::string("menus/menu") + n + ".asc",
                std::string("Node ") + n + ": (A) Arena  (G) Goodbye\r\n");
    e2e::image arena = e2e::door("A", "Arena", 18);
    arena.text(g::path, 60, "doors\\lord\\n%N\\");
    dir.write("node.gam", e2e::gamesfile({arena, e2e::door("G", "Bye", 0)}));
    // The door talks to the caller on the connection it inherited, naming
    // the caller and node of the drop file it was given.
    dir.write("doors/lord/lord",
              "#!/bin/sh\n"
              "echo \"$1\" >> ../runs\n"
              "if [ -e ../stay ]; then\n"  // a door deaf to SIGHUP that would stay a minute
              "  echo $$ > ../door.pid; trap '' HUP\n"
              "  printf 'Staying\\r\\n' >&3; sleep 60\n"
              "fi\n"
              "name=$(sed -n 6p \"$1\" | tr -d '\\r')\n"
              "node=$(sed -n 11p \"$1\" | tr -d '\\r')\n"
              "printf 'In the Arena: %s on node %s\\r\\n' \"$name\" \"$node\" >&3\n"
              "echo 'arena: out of the pit' >&2\n"
              "echo 'arena: memory ok'\n");
    ::chmod(dir.file("doors/lord/lord").c_str(), 0755);
  }
};

// The site's caller (its directory holds the nodes and doors/).
struct call : launcherkit::launchercall {
  explicit call(const site& s, const std::string& nodes, bool onstdio = false,
                std::vector<std::pair<std::string, std::string>> env = {})
      : launchercall(s.dir, nodes, onstdio, std::move(env)) {}
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    out.push_back(text.substr(start, end - start));
  return out;
}

TEST(Launcher, ComesBackToTheMenuAfterADoorAndLeavesOnReturnToBbs) {
  site s;
  call c(s, "1");
  c.until("Choose:");
  c.caller.send("a\r");
  c.until("In the Arena: John Smith on node 1\r\n");
  c.until("Choose:");  // the menu again
  c.caller.send("g\r");
  c.finish();
  EXPECT_EQ(e2e::readfile(s.dir.file("doors/runs")), "n1/DOOR32.SYS\n");
  EXPECT_EQ(e2e::exitfiles(s.dir.path()), std::vector<std::string>{"txexit1.G"});
}

TEST(Launcher, MovesACallerOnStandardInputToDescriptor3) {
  site s;
  call c(s, "auto", true);
  c.until("Choose:");
  c.caller.send("a\r");
  c.until("In the Arena: John Smith on node 1\r\n");
  c.until("Choose:");
  c.caller.send("g\r");
  c.finish();
  EXPECT_EQ(lines(e2e::readfile(s.dir.file("doors/lord/n1/DOOR32.SYS")))[1], "3");
  EXPECT_EQ(e2e::exitfiles(s.dir.path()), std::vector<std::string>{"txexit1.G"});
  // The door's own standard output and error, with the connection as the
  // launcher's standard output, go to the node's door log, not to the caller.
  EXPECT_EQ(c.seen.find("arena:"), std::string::npos) << c.seen;
  EXPECT_EQ(e2e::readfile(s.dir.file("node1.log")), "arena: out of the pit\narena: memory ok\n");
}

TEST(Launcher, LeavesOnAFatalEnd) {
  site s;
  call c(s, "1");
  c.until("Choose:");
  c.caller.hangup();
  const e2e::runresult r = c.finish();
  EXPECT_NE(r.err.find("launcher: caller dropped carrier"), std::string::npos) << r.err;
  EXPECT_FALSE(e2e::exists(s.dir.file("doors/runs")));
  EXPECT_EQ(e2e::exitfiles(s.dir.path()), std::vector<std::string>{"txexit1.$$2"});
}

// The caller hangs up inside a door that ignores SIGHUP: within a few seconds
// the door's whole process group is gone and the launcher has ended the call,
// starting nothing more.
TEST(Launcher, AHangUpInsideADoorEndsTheDoorAndTheCall) {
  site s;
  s.dir.write("doors/stay", "");
  call c(s, "1");
  c.until("Choose:");
  c.caller.send("a\r");
  c.until("Staying\r\n");
  const auto hungup = std::chrono::steady_clock::now();
  c.caller.hangup();
  const e2e::runresult r = c.finish();
  EXPECT_LT(std::chrono::steady_clock::now() - hungup, std::chrono::seconds(6));
  EXPECT_NE(r.err.find("launcher: caller dropped carrier in the door"), std::string::npos) << r.err;
  const int pgid = std::stoi(e2e::readfile(s.dir.file("doors/door.pid")));
  EXPECT_TRUE(::kill(-pgid, 0) != 0 && errno == ESRCH) << "the door's group lives on";
  EXPECT_EQ(e2e::exitfiles(s.dir.path()), (std::vector<std::string>{"txexit1.$$2", "txexit1.A"}));
}

// A door whose games record caps the caller's minutes at one: the node list
// shows the caller's own minutes while he is in it, and when the door's
// minute is up it is ended and the caller is back at the menu.
TEST(Launcher, ADoorsOwnTimeLimitSendsTheCallerBackToTheMenu) {
  site s;
  s.dir.write("doors/stay", "");
  e2e::image arena = e2e::door("A", "Arena", 18);
  arena.text(g::path, 60, "doors\\lord\\n%N\\").i16(g::maxtime, 1);
  s.dir.write("node.gam", e2e::gamesfile({arena, e2e::door("G", "Bye", 0)}));
  launcherkit::launchercall c(s.dir, "1", false, {}, "@1991-12-31 23:30:00 x30");
  c.until("Choose:");
  c.caller.send("a\r");
  c.until("Staying\r\n");
  e2e::runoptions o;
  o.cwd = s.dir.path();
  o.args = {"--nodes", "--plain"};
  const std::string listed = e2e::run("tavernix", o).out;
  EXPECT_NE(listed.find("\tJohn Smith\t1469\tdoor Arena\t"), std::string::npos) << listed;
  c.until("Choose:");  // the door's minute is up
  c.caller.send("g\r");
  c.finish();
  const std::string log = e2e::readfile(s.dir.file("logs/100%-node1.log"));
  EXPECT_NE(log.find("Door Arena: 1 min, its time limit"), std::string::npos) << log;
}

// Two callers at once through one parameter and one games file: each takes
// its own node, caller file, menu, log, door directory, drop file and exit
// file, and one hanging up leaves the other's call whole.
TEST(Launcher, TwoCallersAtOnceEachOnANodeOfItsOwn) {
  site s;
  call one(s, "auto");
  one.until("Node 1: (A) Arena");
  one.until("Choose:");
  call two(s, "auto");  // node 1 is held now
  two.until("Node 2: (A) Arena");
  two.until("Choose:");

  one.caller.send("a\r");
  one.until("In the Arena: John Smith on node 1\r\n");
  two.caller.send("a\r");
  two.until("In the Arena: Mary Jones on node 2\r\n");
  for (const char* n : {"1", "2"}) {
    const std::string dropdir = s.dir.file(std::string("doors/lord/n") + n);
    EXPECT_EQ(e2e::filemode(dropdir), 0700) << dropdir;
    const std::vector<std::string> drop = lines(e2e::readfile(dropdir + "/DOOR32.SYS"));
    ASSERT_EQ(drop.size(), 11u) << dropdir;
    EXPECT_EQ(drop[0], "2");  // the socket the node's caller is on
    EXPECT_EQ(drop[1], "3");
    EXPECT_EQ(drop[5], std::string(n) == "1" ? "John Smith" : "Mary Jones");
    EXPECT_EQ(drop[10], n);
  }

  two.until("Choose:");
  two.caller.hangup();
  const e2e::runresult r2 = two.finish();
  EXPECT_NE(r2.err.find("caller dropped carrier"), std::string::npos) << r2.err;

  one.until("Choose:");  // caller 1 is back at the menu, still connected
  one.caller.send("g\r");
  one.finish();

  EXPECT_EQ(e2e::exitfiles(s.dir.path()), (std::vector<std::string>{"txexit1.G", "txexit2.$$2"}));
  const std::string log1 = e2e::readfile(s.dir.file("logs/100%-node1.log"));
  const std::string log2 = e2e::readfile(s.dir.file("logs/100%-node2.log"));
  EXPECT_NE(log1.find("[1] ["), std::string::npos) << log1;
  EXPECT_NE(log1.find("John Smith"), std::string::npos) << log1;
  EXPECT_NE(log2.find("[2] ["), std::string::npos) << log2;
  EXPECT_EQ(log2.find("John Smith"), std::string::npos) << log2;
}

// Every node of the range held by another call: one line to the caller, and
// nothing runs.
TEST(Launcher, EveryNodeBusyGetsOneLineAndEnds) {
  site s;
  std::vector<int> held;
  for (const char* n : {"1", "2"}) {
    const std::string lock = s.dir.file(std::string("node") + n + ".lock");
    const int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    held.push_back(fd);
  }
  call c(s, "1-2");
  c.until("All nodes are busy, please call again later.\r\n");
  const e2e::runresult r = c.finish();
  EXPECT_NE(r.err.find("every node of 1-2 is busy"), std::string::npos) << r.err;
  EXPECT_TRUE(e2e::exitfiles(s.dir.path()).empty());
  for (int fd : held) ::close(fd);
}

// A lock another call holds, on node 1.
struct heldlock {
  int fd;
  explicit heldlock(const std::string& file)
      : fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600)) {
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << file;
  }
  ~heldlock() { ::close(fd); }
};

// A node is a number: "01" is node 1, held or free, in the lock as in
// tavernix's /N; two calls never share node 1 through two spellings.
TEST(Launcher, TakesAZeroPaddedNodeAsItsNumber) {
  site s;
  heldlock one(s.dir.file("node1.lock"));
  {
    call c(s, "01");
    c.until("All nodes are busy, please call again later.\r\n");
    c.finish();
  }
  EXPECT_FALSE(e2e::exists(s.dir.file("node01.lock")));
  call c(s, "001-02");
  c.until("Node 2: (A) Arena");
  c.until("Choose:");
  c.caller.send("g\r");
  c.finish();
  EXPECT_EQ(e2e::exitfiles(s.dir.path()), std::vector<std::string>{"txexit2.G"});
}

// A lock file the launcher cannot open (here a directory) is passed over
// with a message, and the next node serves the caller.
TEST(Launcher, PassesOverALockFileItCannotOpen) {
  site s;
  s.dir.mkdir("node1.lock");
  call c(s, "auto");
  c.until("Node 2: (A) Arena");
  c.until("Choose:");
  c.caller.send("g\r");
  const e2e::runresult r = c.finish();
  EXPECT_NE(r.err.find("launcher: cannot open the lock file ./node1.lock: node 1 passed over"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(e2e::exitfiles(s.dir.path()), std::vector<std::string>{"txexit2.G"});
}

// A node count that is no node count is named as such, and the caller hears
// that the menu is out of order; nothing runs.
TEST(Launcher, ChecksTheNodeCountOnce) {
  for (const char* count : {"0", "300", "abc", "08x"}) {
    SCOPED_TRACE(count);
    site s;
    call c(s, "auto", false, {{"TAVERNIX_NODES", count}});
    c.until("The door menu is out of order, please call again later.\r\n");
    const e2e::runresult r = c.launcher->wait();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(std::string("launcher: TAVERNIX_NODES is how many nodes auto tries, 1 to "
                                     "255: '") +
                         count + "' is not"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(e2e::exitfiles(s.dir.path()).empty());
  }
}

// The search starts after the node the last one took, so nodes others hold
// cost nothing; and a pass runs no program beside tavernix and the door (the
// launcher finds none but flock, which logs each run).
TEST(Launcher, SearchesFromTheLastNodeTakenAndRunsNoHelperPerPass) {
  site s;
  std::vector<std::unique_ptr<heldlock>> held;
  for (int n = 1; n <= 5; ++n)
    held.push_back(std::make_unique<heldlock>(s.dir.file("node" + std::to_string(n) + ".lock")));
  s.dir.write("node.last", "5\n");
  s.dir.write("bbs/n6/lastus06.dat", e2e::opuscaller().bytes);
  s.dir.write("menus/menu6.asc", "Node 6: (A) Arena  (G) Goodbye\r\n");
  s.dir.write("doors/lord/lord", "#!/bin/sh\nprintf 'In the Arena\\r\\n' >&3\n");
  s.dir.write("bin/flock", "#!/bin/sh\necho flock >> " + s.dir.file("helpers") +
                               "\nexec /usr/bin/flock \"$@\"\n");
  ::chmod(s.dir.file("bin/flock").c_str(), 0755);
  call c(s, "auto", false, {{"PATH", s.dir.file("bin")}});
  c.until("Node 6: (A) Arena");
  for (int pass = 0; pass < 2; ++pass) {
    c.until("Choose:");
    c.caller.send("a\r");
    c.until("In the Arena\r\n");
  }
  c.until("Choose:");
  c.caller.send("g\r");
  const e2e::runresult r = c.finish();
  EXPECT_EQ(r.err.find("not found"), std::string::npos) << r.err;
  EXPECT_EQ(e2e::readfile(s.dir.file("helpers")), "flock\n");
  EXPECT_EQ(e2e::readfile(s.dir.file("node.last")), "6\n");
  EXPECT_EQ(e2e::exitfiles(s.dir.path()), std::vector<std::string>{"txexit6.G"});
}

TEST(Launcher, SaysSoWhenTheParameterFileIsMissing) {
  site s;
  ::unlink(s.dir.file("tavernix.prm").c_str());
  call c(s, "auto");
  const e2e::runresult r = c.finish();
  EXPECT_NE(r.err.find("launcher: the parameter file tavernix.prm is missing"), std::string::npos)
      << r.err;
  EXPECT_EQ(e2e::exitfiles(s.dir.path()), std::vector<std::string>{"txexit1.$$8"});
}

}  // namespace

namespace {

// WWIV's exec mode "none": wwivd leaves its listening socket on descriptor 3
// (here a file in its place) and the caller on another, 5 beside a second
// listener; docs/bbs/wwiv-door.sh, given %N and %H, moves him to descriptor 3
// for "[ports] 0 = socket 3" and the doors.
TEST(Launcher, TheWwivWrapperMovesTheCallerToDescriptor3) {
  site s;
  std::string wrapper = e2e::readfile(e2e::sourcedir() + "/docs/bbs/wwiv-door.sh");
  for (std::size_t at; (at = wrapper.find("/srv/bbs/tavernix")) != std::string::npos;)
    wrapper.replace(at, 17, s.dir.path());
  s.dir.write("wwiv-door.sh", wrapper);
  s.dir.write("launcher.sh", e2e::readfile(e2e::sourcedir() + "/docs/launcher.sh"));
  ::chmod(s.dir.file("launcher.sh").c_str(), 0755);
  e2e::socketcaller caller(5);
  e2e::runoptions o;
  o.cwd = s.dir.path();
  o.args = {"-c", "exec 3</dev/null; exec /bin/sh ./wwiv-door.sh 1 5"};
  o.env = {{"TAVERNIX", e2e::binary("tavernix")}, {"DOORS", s.dir.file("doors")}};
  o.ini = "[ports]\n0 = socket 3\n";
  o.faketime = "@1991-12-31 23:30:00";
  o.caller = &caller;
  o.timeoutms = 30000;
  e2e::child wwiv("/bin/sh", o);
  std::string got;
  ASSERT_TRUE(caller.receiveuntil("Choose:", got)) << got;
  caller.send("a\r");
  std::string door;  // what comes after the selection
  ASSERT_TRUE(caller.receiveuntil("In the Arena: John Smith on node 1\r\n", door)) << door;
  std::string menu;  // the menu again, unless it came in the same read
  if (door.find("Choose:", door.find("In the Arena")) == std::string::npos) {
    ASSERT_TRUE(caller.receiveuntil("Choose:", menu)) << menu;
  }
  caller.send("g\r");
  const e2e::runresult r = wwiv.wait();
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  EXPECT_EQ(e2e::exitfiles(s.dir.path()), std::vector<std::string>{"txexit1.G"});
}

}  // namespace
