// The sysop's console of a node with no screen: a node with an Opus caller on
// a socket pair publishes its screen on a Unix socket in a scratch console
// directory; "tavernix --nodes" lists it, "tavernix --watch 1" on a
// pseudo-terminal shows it (read back through TX_SCREENDUMP) and types for
// the node's keyboard.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e_support.h"

namespace {

namespace p = e2e::prm;
using namespace std::chrono;

const char kStart[] = "@1991-12-31 23:30:00";

std::vector<std::string> splitby(const std::string& s, char sep) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == sep)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// Wait (bounded) for a condition that another process brings about.
template <typename F>
bool eventually(F done, int limitms = 20000) {
  const auto deadline = steady_clock::now() + milliseconds(limitms);
  while (!done()) {
    if (steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return true;
}

int connectto(const std::string& path) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// A screen as the watcher's TX_SCREENDUMP file has it.
struct dump {
  int rows = 0;
  std::string cells;              // rows x 80 x (character, attribute)
  std::string row(int r) const {  // the characters of row r (from 1)
    std::string text;
    for (int c = 0; c < 80; ++c) text += cells[static_cast<std::size_t>(((r - 1) * 80 + c) * 2)];
    return text;
  }
  int attr(int r, int c) const {
    return static_cast<unsigned char>(
        cells[static_cast<std::size_t>(((r - 1) * 80 + c - 1) * 2 + 1)]);
  }
};

bool readdump(const std::string& path, dump& d) {
  const std::string bytes = e2e::readfile(path);
  const auto nl = bytes.find('\n');
  if (nl == std::string::npos) return false;
  std::istringstream head(bytes.substr(0, nl));
  std::string word;
  head >> word >> d.rows;
  d.cells = bytes.substr(nl + 1);
  return word == "rows" && d.rows > 0 && d.cells.size() == static_cast<std::size_t>(d.rows) * 160;
}

struct watchednode {
  e2e::scratchdir dir;
  std::string consoledir = dir.file("console");
  e2e::image prm = e2e::nodeprm();
  e2e::socketcaller caller;
  std::unique_ptr<e2e::child> program;

  watchednode() {
    prm.i16(p::bbstype, 1)
        .i16(p::comport, 0)
        .i16(p::snoop, -1)
        .text(p::prompt, 60, "Choose: ")
        .text(p::logfile, 60, "node.log")
        .i32(p::mintime, 0);
    dir.write("lastus01.dat", e2e::opuscaller().bytes);
    dir.write("menu.asc", "(A) Arena  (B) Bank\r\n");
    dir.write("node.gam", e2e::gamesfile({e2e::door("A", "Arena", 1), e2e::door("B", "Bank", 1)}));
    dir.write("node.prm", prm.bytes);
  }
  std::string ini() const {
    return "[ports]\n0 = socket 3 raw\n[console]\ndir = " + consoledir + "\n";
  }
  e2e::runoptions options() const {
    e2e::runoptions o;
    o.cwd = dir.path();
    o.ini = ini();
    o.faketime = kStart;
    o.timeoutms = 30000;
    return o;
  }
  std::string socketpath() const { return consoledir + "/node1.sock"; }
  void start() {
    e2e::runoptions o = options();
    o.args = {"/Pnode.prm"};
    o.caller = &caller;
    program = std::make_unique<e2e::child>("tavernix", o);
    atmenu();
  }
  // Under a launcher that outlives the node, as docs/launcher.sh does: it
  // ends once hold's other end is closed.
  void startunderlauncher(int hold[2]) {
    ASSERT_EQ(::pipe2(hold, O_CLOEXEC), 0);
    e2e::runoptions o = options();
    o.args = {"-c", "\"$0\" /Pnode.prm; read done; true", e2e::binary("tavernix")};
    o.caller = &caller;
    o.stdinfd = hold[0];
    program = std::make_unique<e2e::child>("/bin/sh", o);
    ::close(hold[0]);
    atmenu();
  }
  // Another run of the node, for caller c, at its menu.
  std::unique_ptr<e2e::child> another(e2e::socketcaller& c) const {
    e2e::runoptions o = options();
    o.args = {"/Pnode.prm"};
    o.caller = &c;
    auto run = std::make_unique<e2e::child>("tavernix", o);
    std::string got;
    EXPECT_TRUE(c.receiveuntil("Choose:", got)) << got;
    return run;
  }
  void atmenu() {
    std::string got;
    ASSERT_TRUE(caller.receiveuntil("Choose:", got)) << got;
    ASSERT_TRUE(eventually([&] { return e2e::exists(socketpath()); }));
  }
  void finish() {
    const e2e::runresult r = program->wait();
    EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  }
  // The running nodes as "--nodes --plain" gives them.
  std::vector<std::string> nodes() const {
    e2e::runoptions o = options();
    o.args = {"--nodes", "--plain"};
    return nodesby(o);
  }
  std::vector<std::string> nodesby(const e2e::runoptions& o) const {
    const e2e::runresult r = e2e::run("tavernix", o);
    // Status 1, and where it looked, when no node has a caller.
    EXPECT_TRUE(r.exited && (r.status == 0 || (r.status == 1 && r.out.empty() &&
                                               r.err.find(consoledir) != std::string::npos)))
        << r.status << " " << r.signal << " " << r.err;
    std::vector<std::string> lines = splitby(r.out, '\n');
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }
  std::vector<std::string> exitfiles() const { return e2e::exitfiles(dir.path()); }
};

// A watcher of node 1 on its own pseudo-terminal.
struct watcher {
  e2e::terminal term;
  std::string dumpfile;
  std::unique_ptr<e2e::child> program;

  watcher(const watchednode& n, const std::string& name) : dumpfile(n.dir.file(name + ".dump")) {
    e2e::runoptions o = n.options();
    o.faketime.clear();
    o.args = {"--watch", "1"};
    o.stdinfd = term.slave();
    o.stdoutfd = term.slave();
    o.env = {{"TERM", "xterm"}, {"TX_SCREENDUMP", dumpfile}};
    program = std::make_unique<e2e::child>("tavernix", o);
  }
  // Wait until the screen it shows passes the test.
  template <typename F>
  bool sees(F test, dump& d) {
    return eventually([&] { return readdump(dumpfile, d) && test(d); });
  }
  e2e::runresult finish() {
    const e2e::runresult r = program->wait();
    EXPECT_TRUE(e2e::endednormally(r)) << r.signal << r.err;
    return r;
  }
};

bool showsmenu(const dump& d) {
  bool menu = false;
  for (int r = 1; r <= d.rows; ++r) menu = menu || d.row(r).find("(A) Arena") == 0;
  return menu && d.row(24).find("John Smith") == 0 &&
         d.row(25).find("[F8] = Return to BBS  [F9] = Display On/Off") == 0;
}

// The node's status line, row 24, holds text.
auto statusshows(const std::string& text) {
  return [text](const dump& x) { return x.row(24).find(text) != std::string::npos; };
}

void detach(watcher& w) {
  w.term.type("\x1d");
  w.finish();
}

// The program's own pid: the child is faketime, which runs it as its child.
int programpid(int faketimepid) {
  std::ifstream c("/proc/" + std::to_string(faketimepid) + "/task/" + std::to_string(faketimepid) +
                  "/children");
  int kid = 0;
  return c >> kid ? kid : faketimepid;
}

TEST(WatchNodes, ListsTheNodeWithItsCallerThenTheDoorItWasHandedTo) {
  watchednode n;
  int hold[2];
  n.startunderlauncher(hold);

  std::vector<std::string> lines = n.nodes();
  ASSERT_EQ(lines.size(), 1u);
  std::vector<std::string> f = splitby(lines[0], '\t');
  ASSERT_EQ(f.size(), 5u) << lines[0];
  EXPECT_EQ(f[0], "1");
  EXPECT_EQ(f[1], "John Smith");
  EXPECT_EQ(f[2], "1469");
  EXPECT_EQ(f[3], "menu");
  EXPECT_EQ(f[4].substr(0, 15), "1991-12-31T23:3") << f[4];

  n.caller.send("b\r");
  ASSERT_TRUE(eventually([&] { return !e2e::exists(n.socketpath()); }));
  lines = n.nodes();
  ASSERT_EQ(lines.size(), 1u);
  f = splitby(lines[0], '\t');
  ASSERT_EQ(f.size(), 5u) << lines[0];
  EXPECT_EQ(f[0], "1");
  EXPECT_EQ(f[1], "John Smith");
  EXPECT_EQ(f[3], "door Bank");

  ::close(hold[1]);  // the launcher ends: the node is gone from the list
  n.finish();
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.B"});
  EXPECT_EQ(n.nodes(), std::vector<std::string>{});
}

TEST(WatchNodes, TwoWatchersSeeTheMenuAndOneTypesTheSelection) {
  watchednode n;
  int hold[2];
  n.startunderlauncher(hold);
  watcher w1(n, "w1"), w2(n, "w2");
  dump d1, d2;
  ASSERT_TRUE(w1.sees(showsmenu, d1)) << d1.row(24);
  ASSERT_TRUE(w2.sees(showsmenu, d2)) << d2.row(24);
  for (int c = 1; c <= 79; ++c) {
    EXPECT_EQ(d1.attr(24, c), 0x70) << "status line column " << c;
    if (c < 77) {  // then the idle seconds
      EXPECT_EQ(d1.attr(25, c), 0x70) << "sysop keys column " << c;
    }
  }
  ASSERT_TRUE(w2.sees([&](const dump& d) { return d.cells == d1.cells; }, d2));

  // Typed at the watcher as at the node's keyboard: echoed to the caller.
  w1.term.type("a");
  std::string got;
  EXPECT_TRUE(n.caller.receiveuntil("a", got)) << got;
  ASSERT_TRUE(w2.sees(
      [](const dump& d) {
        for (int r = 1; r <= d.rows; ++r)
          if (d.row(r).find("Choose:") == 0 && d.row(r).find('a', 7) != std::string::npos)
            return true;
        return false;
      },
      d2));
  w1.term.type("\r");
  // The watchers wait for the door while its launcher runs it.
  for (watcher* w : {&w1, &w2}) {
    EXPECT_TRUE(w->term.waitfor("Node 1: door Arena, not watched here")) << w->term.shown();
    w->term.type("\x1d");
    w->finish();
    EXPECT_TRUE(w->term.waitfor("Detached from node 1")) << w->term.shown();
  }
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.A"});
  EXPECT_EQ(e2e::listdir(n.consoledir), std::vector<std::string>{"node1.status"});
  ::close(hold[1]);
  n.finish();
}

// A node with no screen of its own sleeps until something is due; while a
// sysop watches, its idle counter (row 25, columns 77-79) counts each second.
TEST(WatchNodes, TheIdleCounterCountsWhileWatched) {
  watchednode n;
  n.start();
  watcher w(n, "w");
  dump d;
  ASSERT_TRUE(w.sees(showsmenu, d));
  auto idle = [](const dump& x) { return std::atoi(x.row(25).substr(76, 3).c_str()); };
  const int first = idle(d);
  EXPECT_GE(first, 0) << d.row(25);
  EXPECT_TRUE(w.sees([&](const dump& x) { return idle(x) >= first + 3; }, d)) << d.row(25);
  n.caller.send("a\r");
  n.finish();
  w.term.type("\x1d");  // it would wait for the door while our process runs it
  w.finish();
}

TEST(WatchNodes, F8FromAWatcherSendsTheCallerBack) {
  watchednode n;
  n.start();
  watcher w(n, "w");
  dump d;
  ASSERT_TRUE(w.sees(showsmenu, d));
  w.term.type("\x1b[19~");  // F8 on an xterm
  n.finish();
  ASSERT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.$$9"});
  w.finish();
  EXPECT_TRUE(w.term.waitfor("Node 1: the call ended: txexit1.$$9 Sysop turfed user.."))
      << w.term.shown();
  EXPECT_FALSE(e2e::exists(n.socketpath()));
}

// Ctrl+] or a signal ends the watch, the terminal as it was and the call
// untouched.
TEST(WatchNodes, DetachingLeavesTheCallAndTheTerminalAlone) {
  watchednode n;
  n.start();
  for (const bool bysignal : {false, true}) {
    SCOPED_TRACE(bysignal ? "SIGTERM" : "Ctrl+]");
    watcher w(n, bysignal ? "signalled" : "detached");
    termios before{};
    ASSERT_EQ(::tcgetattr(w.term.slave(), &before), 0);
    dump d;
    ASSERT_TRUE(w.sees(showsmenu, d));
    if (bysignal)
      ASSERT_EQ(::kill(w.program->pid(), SIGTERM), 0);
    else
      w.term.type("\x1d");
    w.finish();
    EXPECT_TRUE(w.term.waitfor("Detached from node 1")) << w.term.shown();
    termios after{};
    ASSERT_EQ(::tcgetattr(w.term.slave(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
  }
  EXPECT_EQ(n.nodes().size(), 1u);
  n.caller.send("b\r");
  n.finish();
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.B"});
}

// A watcher that asked for the screen and never reads it: the caller's
// typing (each key a new screen) is echoed as if nobody watched.
TEST(WatchNodes, AStalledWatcherDoesNotSlowTheCallersEcho) {
  watchednode n;
  n.start();
  const int stalled = connectto(n.socketpath());
  ASSERT_GE(stalled, 0);
  ASSERT_EQ(::send(stalled, "watch\n", 6, MSG_NOSIGNAL), 6);
  const auto began = steady_clock::now();
  for (int i = 0; i < 200; ++i) {  // far more screens than the socket holds
    n.caller.send("x\b");
    std::string got;
    ASSERT_TRUE(n.caller.receiveuntil("x\b \b", got)) << "key " << i << ": " << got;
  }
  // Generous: a node blocked on the watcher would never get here at all.
  EXPECT_LT(duration_cast<seconds>(steady_clock::now() - began).count(), 60);
  EXPECT_EQ(n.nodes().size(), 1u);
  n.caller.send("b\r");
  n.finish();
  ::close(stalled);
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.B"});
}

// Even with the socket's permissions opened up, a peer of another user is
// turned away by its credentials, and the node logs it.
TEST(WatchNodes, APeerOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  watchednode n;
  n.start();
  ASSERT_EQ(::chmod(n.dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(n.consoledir.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(n.socketpath().c_str(), 0666), 0);
  int reply[2];
  ASSERT_EQ(::pipe(reply), 0);
  const pid_t kid = ::fork();
  if (kid == 0) {
    ::close(reply[0]);
    std::string answer = "no connection";
    if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
      // Tries in a loop: the node's log gets one line for them.
      for (int again = 0; again < 20; ++again) {
        const int fd = connectto(n.socketpath());
        if (fd >= 0) ::close(fd);
      }
      const int fd = connectto(n.socketpath());
      if (fd >= 0) {
        (void)::send(fd, "info\n", 5, MSG_NOSIGNAL);
        char buf[256];
        pollfd pf{fd, POLLIN, 0};
        const ssize_t got = ::poll(&pf, 1, 10000) > 0 ? ::recv(fd, buf, sizeof buf, 0) : -1;
        answer = got > 0 ? std::string(buf, static_cast<std::size_t>(got)) : "nothing";
      }
    }
    (void)!::write(reply[1], answer.data(), answer.size());
    ::_exit(0);
  }
  ::close(reply[1]);
  std::string answer;
  char buf[256];
  for (ssize_t got; (got = ::read(reply[0], buf, sizeof buf)) > 0;)
    answer.append(buf, static_cast<std::size_t>(got));
  ::close(reply[0]);
  int status = 0;
  ::waitpid(kid, &status, 0);
  EXPECT_EQ(answer, "refused not the node's user\n");
  n.caller.send("b\r");
  n.finish();
  const std::string log = e2e::readfile(n.dir.file("node.log"));
  const auto first = log.find("Console: refused uid 65534");
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("Console: refused", first + 1), std::string::npos) << log;
}

// The board's directory is the console's by default: a node run by a
// service and a sysop's shell with other environments meet there, and
// --board reaches it from elsewhere.
TEST(WatchNodes, TheBoardsDirectoryIsTheConsoleWhateverTheEnvironment) {
  watchednode n;
  n.consoledir = n.dir.path();
  e2e::runoptions o = n.options();
  o.ini = "[ports]\n0 = socket 3 raw\n";
  o.args = {"/Pnode.prm"};
  o.caller = &n.caller;
  o.env = {{"XDG_RUNTIME_DIR", n.dir.file("service-run")}};
  n.program = std::make_unique<e2e::child>("tavernix", o);
  n.atmenu();

  e2e::runoptions shell = o;
  shell.caller = nullptr;
  shell.args = {"--nodes", "--plain"};
  shell.env = {{"XDG_RUNTIME_DIR", n.dir.file("login-run")}, {"HOME", n.dir.file("home")}};
  std::vector<std::string> lines = n.nodesby(shell);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 13), "1\tJohn Smith\t");

  e2e::scratchdir elsewhere;
  shell.cwd = elsewhere.path();
  shell.args = {"--nodes", "--board", n.dir.path()};
  const e2e::runresult table = e2e::run("tavernix", shell);
  EXPECT_EQ(table.status, 0) << table.err;
  const std::vector<std::string> rows = splitby(table.out, '\n');
  ASSERT_GE(rows.size(), 2u) << table.out;
  EXPECT_EQ(rows[0].substr(0, 17), "Node  Caller     ") << table.out;
  EXPECT_EQ(rows[1].substr(0, 42), "   1  John Smith            1469  menu    ") << table.out;

  shell.args = {"--nodes"};  // where nothing runs: it says where it looked
  const e2e::runresult none = e2e::run("tavernix", shell);
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("no caller on any node of " + elsewhere.path()), std::string::npos)
      << none.err;
  n.caller.send("b\r");
  n.finish();
}

// Every node of the board gets a line: free ones, a node that does not
// answer, a door's status file; status files that are not plain small
// files of ours, or that name a run that is over, are skipped.
TEST(WatchNodes, TheListShowsFreeSilentAndDoorNodesAndSkipsBadStatusFiles) {
  watchednode n;
  n.start();
  e2e::scratchdir& d = n.dir;
  // Node 2: a socket nobody serves in time (bound, listening, never read).
  const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string silentpath = n.consoledir + "/node2.sock";
  std::strncpy(a.sun_path, silentpath.c_str(), sizeof a.sun_path - 1);
  ASSERT_EQ(::bind(silent, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(silent, 4), 0);
  // Node 3: in a door, its launcher (this test) still running.
  std::string run;
  {
    std::ifstream st("/proc/self/stat");
    std::string all((std::istreambuf_iterator<char>(st)), std::istreambuf_iterator<char>());
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string w;
    for (int f = 3; f <= 22 && rest >> w; ++f) run = w;
  }
  const std::string mine = std::to_string(::getpid());
  d.write("console/node3.status",
          "node 3\ncaller Ann Lee\nminutes 50\ndoor Bank\nsince "
          "1991-12-31T23:10:00\npid " +
              mine + "\nrun " + run + "\n");
  // Node 4: the same pid, but another run's file (the pid was reused).
  d.write("console/node4.status",
          "node 4\ncaller Old Run\nminutes 5\ndoor Bank\nsince "
          "1991-12-31T22:00:00\npid " +
              mine + "\nrun 1\n");
  ASSERT_EQ(::mkfifo((n.consoledir + "/node5.status").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", (n.consoledir + "/node6.status").c_str()), 0);
  d.write("console/node7.lock", "");  // a launcher's lock: a node of the board, free

  e2e::runoptions o = n.options();
  o.args = {"--nodes"};
  o.env = {{"TAVERNIX_NODES", "8"}};
  const e2e::runresult r = e2e::run("tavernix", o);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> rows = splitby(r.out, '\n');
  ASSERT_EQ(rows.size(), 10u) << r.out;  // header, 8 nodes, the last line end
  EXPECT_EQ(rows[1].substr(0, 17), "   1  John Smith ") << r.out;
  EXPECT_EQ(rows[2], "   2  (not answering)") << r.out;
  EXPECT_EQ(rows[3], "   3  Ann Lee                 50  door Bank         12-31 23:10") << r.out;
  EXPECT_EQ(rows[4], "   4  (free)");
  EXPECT_EQ(rows[5], "   5  (refused: see above)");
  EXPECT_EQ(rows[6], "   6  (refused: see above)");
  EXPECT_EQ(rows[7], "   7  (free)");
  EXPECT_EQ(rows[8], "   8  (free)");
  EXPECT_NE(r.err.find("node 2: " + silentpath + ": no answer"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(n.consoledir + "/node5.status: not a regular file; skipped"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(n.consoledir + "/node6.status: a link; skipped"), std::string::npos)
      << r.err;
  ::close(silent);
  n.caller.send("b\r");
  n.finish();
}

// A request whose sender half-closes at once is still answered; an answer
// stays a line however long the launcher's report of the door was.
TEST(WatchNodes, AHalfClosedRequestAndALongDoorReportAreAnswered) {
  watchednode n;
  n.start();
  const int report = connectto(n.socketpath());
  ASSERT_GE(report, 0);
  const std::string door = "door " + std::string(500, 'L') + "\n";
  ASSERT_EQ(::send(report, door.data(), door.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(door.size()));
  ::close(report);
  ASSERT_TRUE(eventually([&] {
    const std::vector<std::string> lines = n.nodes();
    return lines.size() == 1 && lines[0].find("\tdoor LLLL") != std::string::npos;
  }));
  const int fd = connectto(n.socketpath());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::send(fd, "info\n", 5, MSG_NOSIGNAL), 5);
  ::shutdown(fd, SHUT_WR);
  std::string got;
  char buf[1024];
  pollfd pf{fd, POLLIN, 0};
  for (ssize_t k; ::poll(&pf, 1, 10000) > 0 && (k = ::recv(fd, buf, sizeof buf, 0)) > 0;)
    got.append(buf, static_cast<std::size_t>(k));
  ::close(fd);
  EXPECT_EQ(got.substr(0, 18), "node 1\tJohn Smith\t") << got;
  EXPECT_LT(got.size(), 512u);
  n.caller.send("b\r");
  n.finish();
}

// "Return to BBS" (a door of type 0) leaves no status file behind.
TEST(WatchNodes, AReturnToTheBbsLeavesNoStatusFile) {
  watchednode n;
  n.dir.write("node.gam", e2e::gamesfile({e2e::door("A", "Arena", 1), e2e::door("Q", "Back", 0)}));
  n.start();
  n.caller.send("q\r");
  n.finish();
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.Q"});
  EXPECT_EQ(e2e::listdir(n.consoledir), std::vector<std::string>{});
}

// A message from the sysop reaches the caller at the menu, who is asked
// again; minutes given show on the node's status line, in the list and in
// the exit file.
TEST(WatchNodes, SendAndTimeReachTheCaller) {
  watchednode n;
  n.start();
  e2e::runoptions o = n.options();
  o.faketime.clear();
  o.args = {"--send", "1", "Back", "in", "five"};
  e2e::runresult r = e2e::run("tavernix", o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Node 1: the message waits for John Smith at the menu\n");
  std::string got;
  const std::string message = "Message from the sysop: Back in five\r\n";
  EXPECT_TRUE(n.caller.receiveuntil(message, got)) << got;
  std::string after = got.substr(got.find(message));
  if (after.find("Choose:") == std::string::npos) {  // asked again
    EXPECT_TRUE(n.caller.receiveuntil("Choose:", got)) << got;
    after = got.substr(got.find(message));
  }
  EXPECT_NE(after.find("Choose:"), std::string::npos) << after;

  o.args = {"--time", "1", "+15"};
  r = e2e::run("tavernix", o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Node 1: +15 minutes for John Smith\n");
  ASSERT_TRUE(eventually([&] {
    const std::vector<std::string> lines = n.nodes();
    return lines.size() == 1 && splitby(lines[0], '\t')[2] == "1484";
  }));
  watcher w(n, "w");
  dump d;
  EXPECT_TRUE(w.sees(statusshows("1484 min"), d)) << d.row(24);
  detach(w);
  n.caller.send("a\r");
  n.finish();
  ASSERT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.A"});
  EXPECT_EQ(e2e::exitrecord(n.dir.file("txexit1.A")).geti16(e2e::exitrec::timeleft), 1484);

  o.args = {"--send", "1", "Hello"};  // nobody there now
  r = e2e::run("tavernix", o);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("node 1 "), std::string::npos) << r.err;
}

// F2 writes the caller a message from the watch, F3 gives five minutes.
TEST(WatchNodes, TheWatchersKeysSendAMessageAndMinutes) {
  watchednode n;
  n.start();
  watcher w(n, "w");
  dump d;
  ASSERT_TRUE(w.sees(showsmenu, d));
  w.term.type("\x1bOQ");  // F2 on an xterm
  ASSERT_TRUE(w.sees([](const dump& x) { return x.row(25).find("Message to the caller") == 0; }, d))
      << d.row(25);
  w.term.type("Hi there\r");
  std::string got;
  EXPECT_TRUE(n.caller.receiveuntil("Message from the sysop: Hi there", got)) << got;
  w.term.type("\x1bOR");  // F3
  EXPECT_TRUE(w.sees(statusshows("1474 min"), d)) << d.row(24);
  detach(w);
  n.caller.send("b\r");
  n.finish();
}

// The watcher's terminal goes away: it ends at once instead of spinning,
// at the menu and while it waits for the door its launcher runs.
TEST(WatchNodes, AWatcherWhoseTerminalClosesEnds) {
  for (const bool indoor : {false, true}) {
    SCOPED_TRACE(indoor ? "waiting for the door" : "at the menu");
    watchednode n;
    int hold[2];
    n.startunderlauncher(hold);
    auto term = std::make_unique<e2e::terminal>();
    const std::string dumpfile = n.dir.file("gone.dump");
    e2e::runoptions o = n.options();
    o.faketime.clear();
    o.args = {"--watch", "1"};
    o.stdinfd = term->slave();
    o.stdoutfd = term->slave();
    o.env = {{"TERM", "xterm"}, {"TX_SCREENDUMP", dumpfile}};
    e2e::child w("tavernix", o);
    dump d;
    ASSERT_TRUE(eventually([&] { return readdump(dumpfile, d) && showsmenu(d); }));
    if (indoor) {
      n.caller.send("b\r");
      ASSERT_TRUE(term->waitfor("Node 1: door Bank, not watched here")) << term->shown();
    }
    const auto began = steady_clock::now();
    term.reset();  // both ends closed here: the watcher's terminal hangs up
    const e2e::runresult r = w.wait();
    EXPECT_TRUE(r.exited) << r.signal;
    EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - began).count(), 1000);
    EXPECT_EQ(n.nodes().size(), 1u);
    if (!indoor) n.caller.send("b\r");
    ::close(hold[1]);
    n.finish();
  }
}

// Another user's planted socket and forged status file are refused: in a
// directory that user can write (sticky or not), nothing is listed or
// watched; in one nobody else can write, a socket or status file of that
// user, or a socket served by that user, is refused by name.
TEST(WatchNodes, APlantedSocketAndAForgedStatusFileAreRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant files as another user";
  e2e::scratchdir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string board = dir.file("board");
  ASSERT_EQ(::mkdir(board.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(board.c_str(), 01777), 0);
  const std::string sock = board + "/node2.sock";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t planter = ::fork();
  if (planter == 0) {  // the other user: serves a forged node until killed
    ::close(ready[0]);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, sock.c_str(), sizeof a.sun_path - 1);
    const char forged[] = "node 2\tEvil Twin\t99\tmenu\t1991-12-31T23:00:00\n";
    int fd = -1;
    if (::setgid(65534) == 0 && ::setuid(65534) == 0 &&
        (fd = ::socket(AF_UNIX, SOCK_STREAM, 0)) >= 0 &&
        ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 8) == 0) {
      ::chmod(sock.c_str(), 0777);
      (void)!::write(ready[1], "y", 1);
      for (;;) {
        const int peer = ::accept(fd, nullptr, nullptr);
        if (peer < 0) continue;
        char buf[64];
        (void)!::read(peer, buf, sizeof buf);
        (void)!::send(peer, forged, sizeof forged - 1, MSG_NOSIGNAL);
        ::close(peer);
      }
    }
    ::_exit(1);
  }
  ::close(ready[1]);
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  // Its status file would name a live run: the planter's own.
  std::string run;
  {
    std::ifstream st("/proc/" + std::to_string(planter) + "/stat");
    std::string all((std::istreambuf_iterator<char>(st)), std::istreambuf_iterator<char>());
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string w;
    for (int f = 3; f <= 22 && rest >> w; ++f) run = w;
  }
  const std::string status = board + "/node5.status";
  dir.write("board/node5.status",
            "node 5\ncaller Forged\nminutes 9\ndoor Fake\nsince "
            "1991-12-31T23:00:00\npid " +
                std::to_string(planter) + "\nrun " + run + "\n");
  ASSERT_EQ(::chown(status.c_str(), 65534, 65534), 0);

  e2e::scratchdir elsewhere;
  e2e::runoptions o;
  o.cwd = elsewhere.path();
  auto console = [&](std::vector<std::string> args) {
    args.insert(args.end(), {"--board", board});
    o.args = args;
    return e2e::run("tavernix", o);
  };
  for (const int mode : {01777, 0777}) {
    ASSERT_EQ(::chmod(board.c_str(), static_cast<mode_t>(mode)), 0);
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--nodes"}, {"--nodes", "--plain"}, {"--watch", "2"}, {"--send", "2", "hi"}}) {
      const e2e::runresult r = console(args);
      EXPECT_EQ(r.status, 1) << args[0] << " " << std::oct << mode;
      EXPECT_EQ(r.out.find("Evil"), std::string::npos) << r.out;
      EXPECT_EQ(r.out.find("Forged"), std::string::npos) << r.out;
      EXPECT_NE(r.err.find(board + ": others can write it"), std::string::npos) << r.err;
    }
  }

  ASSERT_EQ(::chmod(board.c_str(), 0755), 0);
  e2e::runresult r = console({"--nodes"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find("Evil"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Forged"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find(sock + ": owned by another user (uid 65534); refused"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(status + ": owned by another user (uid 65534); skipped"), std::string::npos)
      << r.err;
  // Even a socket file of ours is left when another user serves it.
  ASSERT_EQ(::lchown(sock.c_str(), 0, 0), 0);
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--nodes"}, {"--watch", "2"}, {"--time", "2", "+5"}}) {
    r = console(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.out.find("Evil"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(sock + ": served by another user (uid 65534); refused"), std::string::npos)
        << args[0] << ": " << r.err;
  }
  ::kill(planter, SIGKILL);
  ::waitpid(planter, nullptr, 0);
}

// A caller on a network line is listed with the address he called from.
TEST(WatchNodes, ACallerOnANetworkLineIsListedWithTheAddress) {
  watchednode n;
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), len), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);
  const int mine = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(::connect(mine, reinterpret_cast<sockaddr*>(&a), len), 0);
  const int theirs = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  ASSERT_GE(theirs, 0);
  ::close(listener);
  // The BBS runs the door on the connection itself, as its standard input and output.
  e2e::runoptions o = n.options();
  o.ini = "[console]\ndir = " + n.consoledir + "\n";
  o.args = {"/Pnode.prm"};
  o.stdinfd = theirs;
  o.stdoutfd = theirs;
  n.program = std::make_unique<e2e::child>("tavernix", o);
  ::close(theirs);
  std::string got;
  char buf[4096];
  pollfd pf{mine, POLLIN, 0};
  for (ssize_t k; got.find("Choose:") == std::string::npos && ::poll(&pf, 1, 20000) > 0 &&
                  (k = ::read(mine, buf, sizeof buf)) > 0;)
    got.append(buf, static_cast<std::size_t>(k));
  ASSERT_NE(got.find("Choose:"), std::string::npos) << got;
  ASSERT_TRUE(eventually([&] { return e2e::exists(n.socketpath()); }));
  e2e::runoptions list = n.options();
  list.args = {"--nodes"};
  const e2e::runresult r = e2e::run("tavernix", list);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> rows = splitby(r.out, '\n');
  ASSERT_GE(rows.size(), 2u) << r.out;
  EXPECT_EQ(rows[1].substr(rows[1].size() - 11), "  127.0.0.1") << r.out;
  ASSERT_EQ(::write(mine, "b\r", 2), 2);
  n.finish();
  ::close(mine);
}

// A node's number is its task, also 0 (a single line) or negative: it is
// listed and watched by that number; one not running is named so.
TEST(WatchNodes, ANodeOfANegativeTaskIsListedAndWatched) {
  watchednode n;
  n.prm.i16(p::task, -3);
  n.dir.write("node.prm", n.prm.bytes);
  n.dir.write("lastus-3.dat", e2e::opuscaller().bytes);
  e2e::runoptions o = n.options();
  o.args = {"/Pnode.prm"};
  o.caller = &n.caller;
  n.program = std::make_unique<e2e::child>("tavernix", o);
  std::string got;
  ASSERT_TRUE(n.caller.receiveuntil("Choose:", got)) << got;
  ASSERT_TRUE(eventually([&] { return e2e::exists(n.consoledir + "/node-3.sock"); }));
  const std::vector<std::string> lines = n.nodes();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 14), "-3\tJohn Smith\t");
  e2e::runoptions w = n.options();
  w.faketime.clear();
  w.args = {"--time", "-3", "+5"};
  e2e::runresult r = e2e::run("tavernix", w);
  EXPECT_EQ(r.status, 0) << r.err;
  w.args = {"--watch", "0"};
  r = e2e::run("tavernix", w);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("node 0 is not running in " + n.consoledir), std::string::npos) << r.err;
  n.caller.send("b\r");
  n.finish();
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit-3.B"});
}

TEST(WatchNodes, TheSocketOfAKilledNodeIsReplaced) {
  watchednode n;
  n.start();
  ASSERT_EQ(::kill(programpid(n.program->pid()), SIGKILL), 0);
  n.program->wait();
  ASSERT_TRUE(e2e::exists(n.socketpath()));  // left behind
  EXPECT_EQ(n.nodes(), std::vector<std::string>{});

  e2e::socketcaller second;
  const std::unique_ptr<e2e::child> again = n.another(second);
  ASSERT_TRUE(eventually([&] { return n.nodes().size() == 1; }));
  EXPECT_EQ(e2e::filemode(n.socketpath()), 0600);
  second.hangup();
  EXPECT_TRUE(e2e::endednormally(again->wait()));
  EXPECT_FALSE(e2e::exists(n.socketpath()));
  EXPECT_EQ(e2e::filemode(n.consoledir), 0700);
}

// A name in the console taken by something else than a dead node's socket
// stays as it is: a file of that name, or the socket of a node of the same
// number that still runs. The call goes on unpublished.
TEST(WatchNodes, ANameTakenByAFileOrALiveNodeIsLeftAlone) {
  {
    watchednode n;
    ASSERT_EQ(::mkdir(n.consoledir.c_str(), 0700), 0);
    n.dir.write("console/node1.sock", "mine");
    n.start();
    n.caller.hangup();
    n.finish();
    EXPECT_EQ(e2e::readfile(n.socketpath()), "mine");
    EXPECT_NE(e2e::readfile(n.dir.file("node.log"))
                  .find("Console: " + n.socketpath() + " is not a socket; not published"),
              std::string::npos);
  }
  watchednode n;
  n.start();
  e2e::socketcaller second;
  const std::unique_ptr<e2e::child> again = n.another(second);
  second.hangup();
  EXPECT_TRUE(e2e::endednormally(again->wait()));
  EXPECT_NE(e2e::readfile(n.dir.file("node.log"))
                .find("Console: another run publishes " + n.socketpath() + "; not published"),
            std::string::npos);
  EXPECT_EQ(n.nodes().size(), 1u);  // the first run's socket, still there
  n.caller.hangup();
  n.finish();
  EXPECT_FALSE(e2e::exists(n.socketpath()));
}

// Only the node's user can reach its socket, whatever umask the node had.
TEST(WatchNodes, TheSocketIsTheUsersAloneWhateverTheUmask) {
  for (const std::string mask : {"0", "022", "0277"}) {
    // Its own log is read-only to it then: only root writes there still.
    if (mask == "0277" && ::geteuid() != 0) continue;
    watchednode n;
    e2e::runoptions o = n.options();
    o.args = {"-c", "umask " + mask + "; exec \"$0\" /Pnode.prm", e2e::binary("tavernix")};
    o.caller = &n.caller;
    n.program = std::make_unique<e2e::child>("/bin/sh", o);
    n.atmenu();
    EXPECT_EQ(e2e::filemode(n.socketpath()), 0600) << "umask " << mask;
    EXPECT_EQ(n.nodes().size(), 1u) << "umask " << mask;
    n.caller.hangup();
    n.finish();
  }
}

// Through docs/launcher.sh, which runs the door through "tavernix --door": a
// watcher attached at the menu follows the caller into the door, sees the
// door's screen with the status lines under it, types for the door, and F8
// there ends the door: the menu comes back, on the same watch.
TEST(WatchNodes, TheWatchFollowsTheCallerIntoTheDoorAndBack) {
  watchednode n;
  n.dir.write("doors/lord/lord",
              "#!/bin/sh\n"
              "stty raw -echo\n"
              "printf '\\033[2J\\033[HIn the door\\r\\n'\n"
              "key=$(dd bs=1 count=1 2>/dev/null)\n"
              "printf 'Key %s taken\\r\\n' \"$key\"\n"
              "exec sleep 60\n");
  ::chmod(n.dir.file("doors/lord/lord").c_str(), 0755);
  e2e::runoptions o = n.options();
  o.args = {e2e::sourcedir() + "/docs/launcher.sh", "1"};
  o.env = {{"TAVERNIX", e2e::binary("tavernix")},
           {"TAVERNIX_PRM", "node.prm"},
           {"DOORS", n.dir.file("doors")}};
  o.caller = &n.caller;
  n.program = std::make_unique<e2e::child>("/bin/sh", o);
  n.atmenu();
  watcher w(n, "w");
  dump d;
  ASSERT_TRUE(w.sees(showsmenu, d));

  n.caller.send("a\r");
  // The door's 24 rows, and the menu's status line under them.
  auto indoor = [](const dump& x) {
    return x.rows == 25 && x.row(1).find("In the door") == 0 && x.row(25).find("John Smith") == 0 &&
           x.row(25).find("1469 min") != std::string::npos;
  };
  ASSERT_TRUE(w.sees(indoor, d)) << [&] {
    std::string all;
    for (int r = 1; r <= d.rows; ++r) all += d.row(r) + "\n";
    return all;
  }();
  const std::vector<std::string> lines = n.nodes();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(splitby(lines[0], '\t')[3], "door Arena") << lines[0];

  w.term.type("k");  // the watcher's key reaches the door
  std::string got;
  EXPECT_TRUE(n.caller.receiveuntil("Key k taken\r\n", got)) << got;
  w.term.type("\x1b[19~");  // F8: the door ends, the caller is back at the menu
  EXPECT_TRUE(n.caller.receiveuntil("Choose:", got)) << got;
  ASSERT_TRUE(w.sees(showsmenu, d));
  n.caller.hangup();
  n.finish();
  w.finish();
  EXPECT_TRUE(w.term.waitfor("Node 1: the call ended: txexit1.$$2")) << w.term.shown();
  const std::string log = e2e::readfile(n.dir.file("node.log"));
  EXPECT_NE(log.find("Door Arena: 0 min, ended by the sysop (F8)"), std::string::npos) << log;
}

}  // namespace
