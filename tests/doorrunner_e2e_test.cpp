// "tavernix --door": the door runner with real doors (small shell scripts) on
// a socket-pair caller. The exit file is the menu's hand-off, built here.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e_support.h"

namespace {

namespace p = e2e::prm;
namespace x = e2e::exitrec;

long long nowms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A node whose caller John is on descriptor 3 with 30 minutes left, handed
// to the door "Arena" of the given type.
struct doornode {
  e2e::scratchdir dir;
  e2e::image rec{x::length};
  e2e::socketcaller caller;
  std::string port = "socket 3 raw";
  std::string faketime = "@1991-12-31 23:30:00";
  std::unique_ptr<e2e::child> runner;

  explicit doornode(int doortype = 18) {
    e2e::image prm = e2e::nodeprm();
    prm.i16(p::comport, 0).text(p::logfile, 60, "node.log");
    rec.put(x::tavernix, prm)
        .put(x::game, e2e::door("A", "Arena", doortype))
        .text(x::username, 36, "John Smith")
        .text(x::firstname, 36, "John")
        .i16(x::timeleft, 30)
        .i16(x::scrlength, 24)
        .text(x::selection, 10, "A");
  }
  // The door: a shell script in the node's directory.
  void door(const std::string& script) {
    dir.write("door.sh", "#!/bin/sh\n" + script);
    ::chmod(dir.file("door.sh").c_str(), 0755);
  }
  void start(std::vector<std::string> extra = {}) {
    dir.write("txexit1.A", rec.bytes);
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = {"--door", "txexit1.A"};
    for (const std::string& a : extra) o.args.push_back(a);
    if (extra.empty()) o.args.push_back("./door.sh");
    o.ini = "[ports]\n0 = " + port + "\n";
    o.faketime = faketime;
    o.caller = &caller;
    o.timeoutms = 20000;
    runner = std::make_unique<e2e::child>("tavernix", o);
  }
  std::string until(const std::string& what) {
    std::string got;
    EXPECT_TRUE(caller.receiveuntil(what, got)) << "never received: " << what << "\ngot: " << got;
    return got;
  }
  e2e::runresult finish() { return runner->wait(); }
  std::string log() const { return e2e::readfile(dir.file("node.log")); }
  std::string file(const std::string& name) const { return e2e::readfile(dir.file(name)); }
};

bool contains(const std::string& text, const std::string& what) {
  return text.find(what) != std::string::npos;
}

// The door's process group (its pid, written by the door) has no process left.
bool groupgone(const std::string& pidtext) {
  const int pgid = std::stoi(pidtext);
  return ::kill(-pgid, 0) != 0 && errno == ESRCH;
}

TEST(DoorRunner, ASocketDoorGetsAConnectedSocketAtItsHandle) {
  doornode n;
  n.door(
      "[ -S /dev/fd/3 ] && printf 'socket on 3\\r\\n' >&3\n"
      "[ -t 0 ] || printf 'no terminal\\r\\n' >&3\n"
      "IFS= read -r line <&3\n"
      "printf 'got %s\\r\\n' \"$line\" >&3\n"
      "exit 7\n");
  n.caller.send("hello\n");  // typed before the door is there: it is the door's
  n.start();
  const std::string got = n.until("got hello\r\n");
  const e2e::runresult r = n.finish();
  EXPECT_TRUE(r.exited && r.status == 0) << r.err;
  EXPECT_TRUE(contains(got, "socket on 3\r\n")) << got;
  EXPECT_TRUE(contains(n.log(), "Door Arena: 0 min, exit status 7\r\n")) << n.log();
  EXPECT_TRUE(e2e::exitfiles(n.dir.path()) == std::vector<std::string>{"txexit1.A"});
}

// A door that insists on an Internet socket gets a loopback TCP connection.
TEST(DoorRunner, TcpGivesASocketDoorALoopbackConnection) {
  doornode n;
  n.door(
      "ino=$(readlink /proc/self/fd/3 | tr -cd 0-9)\n"
      "grep -q \" $ino \" /proc/net/tcp /proc/net/tcp6 && printf 'tcp on 3\\r\\n' >&3\n");
  n.start({"--tcp", "./door.sh"});
  n.until("tcp on 3\r\n");
  const e2e::runresult r = n.finish();
  EXPECT_TRUE(r.exited && r.status == 0) << r.status << r.err;
}

// "socket door32": the line is the socket the BBS's DOOR32.SYS names, as for
// the menu, and the door gets its pair at that number.
TEST(DoorRunner, ASocketDoor32LineIsTheBbsDropFilesHandle) {
  doornode n;
  n.port = "socket door32 raw";
  n.rec.i16(x::tavernix + p::bbstype, 5);
  n.dir.write("DOOR32.SYS", e2e::textlines({"2", "3", "38400", "Some BBS", "1", "John Smith",
                                            "John", "10", "30", "1", "1"}));
  n.door("[ -S /dev/fd/3 ] && printf 'socket on 3\\r\\n' >&3\n");
  n.start();
  n.until("socket on 3\r\n");
  const e2e::runresult r = n.finish();
  EXPECT_TRUE(r.exited && r.status == 0) << r.status << r.err;
}

TEST(DoorRunner, AStdioDoorGetsATerminalOfTheCallersRows) {
  doornode n(1);
  n.rec.i16(x::scrlength, 30);
  n.door(
      "[ -t 0 ] && [ -t 1 ] && printf 'terminal %s\\r\\n' \"$(stty size)\"\n"
      "[ -S /dev/fd/3 ] || printf 'no line here\\r\\n'\n"
      "kill -SEGV $$\n");
  n.start();
  const std::string got = n.until("no line here");
  const e2e::runresult r = n.finish();
  EXPECT_TRUE(r.exited && r.status == 0) << r.err;
  EXPECT_TRUE(contains(got, "terminal 30 80")) << got;
  EXPECT_TRUE(contains(n.log(), "Door Arena: 0 min, signal SIGSEGV\r\n")) << n.log();
}

// The door's signals are a fresh program's, whatever the runner caught or
// ignored and whatever it was started with ignored (a launcher run in the
// background ignores SIGINT and SIGQUIT, one under nohup SIGHUP).
TEST(DoorRunner, TheDoorStartsWithEverySignalAtItsDefault) {
  doornode n;
  n.door(
      "grep -E '^Sig(Blk|Ign):' /proc/self/status | tr '\\t\\n' ' ;' >&3\n"
      "printf '\\r\\n' >&3\n");
  n.dir.write("txexit1.A", n.rec.bytes);
  e2e::runoptions o;
  o.cwd = n.dir.path();
  o.args = {"-c",
            "trap '' INT QUIT; exec \"$0\" \"$@\"",
            e2e::binary("tavernix"),
            "--door",
            "txexit1.A",
            "./door.sh"};
  o.ini = "[ports]\n0 = " + n.port + "\n";
  o.caller = &n.caller;
  o.ignorehangup = true;
  n.runner = std::make_unique<e2e::child>("/bin/sh", o);
  const std::string got = n.until("\r\n");
  const e2e::runresult r = n.finish();
  EXPECT_TRUE(r.exited && r.status == 0) << r.status << r.err;
  EXPECT_TRUE(contains(got, "SigBlk: 0000000000000000;SigIgn: 0000000000000000;")) << got;
}

// Telnet is the runner's: the caller's negotiation is answered and never
// reaches the door, a doubled IAC arrives as one byte, and the door's 0FFh
// goes out doubled.
TEST(DoorRunner, TelnetStaysOnTheCallersSide) {
  doornode n(1);
  n.port = "socket 3";
  n.door(
      "stty raw -echo\n"
      "printf 'ready\\r\\n'\n"
      "dd bs=1 count=5 2>/dev/null | od -An -tx1 > keys\n"
      "printf 'end \\377\\r\\n'\n");
  n.start();
  n.until("ready\r\n");
  n.caller.send(
      "ab\xff\xfd\x01"
      "cd\xff\xff");
  const std::string got = n.until("\r\n");
  const e2e::runresult r = n.finish();
  EXPECT_TRUE(r.exited && r.status == 0) << r.err;
  EXPECT_EQ(n.file("keys"), " 61 62 63 64 ff\n");
  EXPECT_TRUE(contains(got, "\xff\xfb\x01") || contains(got, "\xff\xfc\x01")) << got;  // our answer
  EXPECT_TRUE(contains(got, "end \xff\xff\r\n")) << got;
}

// A caller whose terminal speaks UTF-8 sees the door's CP437 art in its
// Unicode form, and his é reaches the door as CP437's 82h.
TEST(DoorRunner, AUtf8CallerSeesCp437AsUtf8) {
  doornode n(1);
  n.port = "socket 3 raw utf8";
  n.door(
      "stty raw -echo\n"
      "printf '\\311\\315\\273\\r\\n'\n"
      "dd bs=1 count=1 2>/dev/null | od -An -tx1 > keys\n");
  n.start();
  const std::string got = n.until("\r\n");
  n.caller.send("\xc3\xa9");
  const e2e::runresult r = n.finish();
  EXPECT_TRUE(r.exited && r.status == 0) << r.err;
  EXPECT_TRUE(contains(got, "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\r\n")) << got;
  EXPECT_EQ(n.file("keys"), " 82\n");
}

// The caller hangs up inside the door: within a few seconds the door's whole
// process group is gone (also what it left in a session of its own, and a
// door deaf to SIGHUP and SIGTERM), and the runner says "carrier lost".
TEST(DoorRunner, HangingUpInsideTheDoorEndsEveryProcessOfIt) {
  struct tc {
    const char* name;
    const char* prelude;
    long long mostms;  // real time; the clock runs 10 times as fast
  } cases[] = {
      {"plain", "", 2000},
      {"deaf", "trap '' HUP TERM\nsetsid sleep 60 &\necho $! > daemon.pid\n", 4000},
  };
  for (const tc& c : cases) {
    SCOPED_TRACE(c.name);
    doornode n;
    n.faketime += " x10";
    n.door(std::string(c.prelude) +
           "echo $$ > door.pid\n"
           "sleep 60 &\n"
           "printf 'ready\\r\\n' >&3\n"
           "wait; wait; wait\n");
    n.start();
    n.until("ready\r\n");
    const long long hungup = nowms();
    n.caller.hangup();
    const e2e::runresult r = n.finish();
    EXPECT_LT(nowms() - hungup, c.mostms);
    EXPECT_TRUE(r.exited && r.status == 3) << r.status << r.err;
    EXPECT_TRUE(groupgone(n.file("door.pid")));
    if (e2e::exists(n.dir.file("daemon.pid"))) {
      const int daemon = std::stoi(n.file("daemon.pid"));
      EXPECT_TRUE(::kill(daemon, 0) != 0 && errno == ESRCH) << "the door's daemon lives on";
    }
    EXPECT_TRUE(contains(n.log(), "Door Arena: 0 min, carrier lost\r\n")) << n.log();
    EXPECT_TRUE(contains(n.log(), " Error. => Carrier lost")) << n.log();
    EXPECT_TRUE(e2e::exists(n.dir.file("txexit1.$$2")));
  }
}

// A caller on a serial line (a pseudo-terminal's far end stands in for the
// modem): the door gets a terminal of its own (cooked: its line ends go out
// as CR LF, the caller's CR ends a line), and the line going dead inside the
// door is a lost carrier.
TEST(DoorRunner, ASerialCallerReachesTheDoorAndHangsUpInIt) {
  const int modem = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(modem, 0);
  ASSERT_EQ(::grantpt(modem), 0);
  ASSERT_EQ(::unlockpt(modem), 0);
  doornode n(1);
  n.port = std::string("serial ") + ::ptsname(modem) + " nocarrier";
  n.door(
      "echo $$ > door.pid\n"
      "[ -t 0 ] && echo \"terminal $(stty size)\"\n"
      "IFS= read -r line\n"
      "echo \"got $line\"\n"
      "exec sleep 60\n");
  n.start();
  std::string got;
  const auto readuntil = [&](const std::string& what) {
    char b[4096];
    const long long until = nowms() + 10000;
    while (got.find(what) == std::string::npos && nowms() < until) {
      pollfd f{modem, POLLIN, 100};
      if (::poll(&f, 1, 100) <= 0) continue;
      const ssize_t k = ::read(modem, b, sizeof b);
      if (k > 0) got.append(b, static_cast<std::size_t>(k));
    }
    return got.find(what) != std::string::npos;
  };
  ASSERT_TRUE(readuntil("terminal 24 80\r\n")) << testing::PrintToString(got);
  ASSERT_EQ(::write(modem, "hello\r", 6), 6);
  EXPECT_TRUE(readuntil("got hello\r\n")) << got;
  ::close(modem);
  const e2e::runresult r = n.finish();
  EXPECT_TRUE(r.exited && r.status == 3) << r.status << r.err;
  EXPECT_TRUE(groupgone(n.file("door.pid")));
  EXPECT_TRUE(contains(n.log(), "Door Arena: 0 min, carrier lost\r\n")) << n.log();
}

// KiB of its program's code the process pid holds (Rss of the program's
// executable mappings).
long programcodekib(int pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  const std::string exe = std::filesystem::read_symlink(proc + "/exe").string();
  std::ifstream smaps(proc + "/smaps");
  long kib = 0;
  bool code = false;
  for (std::string line; std::getline(smaps, line);) {
    const auto path = line.find(" /");
    if (line.find('-') < line.find(' ') && path != std::string::npos)
      code = line.substr(path + 1) == exe && line.find(" r-x") != std::string::npos;
    else if (code && line.compare(0, 4, "Rss:") == 0)
      kib += std::stol(line.substr(4));
  }
  return kib;
}

// A runner whose door waits gives its program's code back once the door has
// run a moment, though the door wrote first; keys still go through.
TEST(DoorRunner, AnIdleRunnerGivesItsCodeBack) {
  doornode n;
  n.faketime.clear();  // the child is the runner itself
  n.door(
      "printf 'ready\\r\\n' >&3\n"
      "IFS= read -r line <&3\n"
      "printf 'got %s\\r\\n' \"$line\" >&3\n");
  n.start();
  n.until("ready\r\n");
  long kib = programcodekib(n.runner->pid());
  for (const long long until = nowms() + 5000; kib > 8 && nowms() < until; ::usleep(20000))
    kib = programcodekib(n.runner->pid());
  EXPECT_LE(kib, 8) << "KiB of the program's code held by the waiting runner";
  n.caller.send("hello\n");
  n.until("got hello\r\n");
  const e2e::runresult r = n.finish();
  EXPECT_TRUE(r.exited && r.status == 0) << r.status << r.err;
}

// A runner killed outright (no ladder) still hangs its door up.
TEST(DoorRunner, ARunnerKilledHangsUpItsDoor) {
  doornode n;
  n.faketime.clear();  // the child is the runner itself
  n.door("echo $$ > door.pid\nprintf 'ready\\r\\n' >&3\nexec sleep 60\n");
  n.start();
  n.until("ready\r\n");
  ASSERT_EQ(::kill(n.runner->pid(), SIGKILL), 0);
  n.finish();
  const long long until = nowms() + 5000;
  while (!groupgone(n.file("door.pid")) && nowms() < until) ::usleep(20000);
  EXPECT_TRUE(groupgone(n.file("door.pid")));
}

// A caller who hung up between the menu and the door: nothing starts, and the
// call ends as a lost carrier.
TEST(DoorRunner, ACallerGoneBeforeTheDoorStartsNothing) {
  doornode n;
  n.door("touch ran\n");
  n.caller.hangup();
  n.start();
  const e2e::runresult r = n.finish();
  EXPECT_TRUE(r.exited && r.status == 3) << r.status << r.err;
  EXPECT_FALSE(e2e::exists(n.dir.file("ran")));
  EXPECT_TRUE(e2e::exists(n.dir.file("txexit1.$$2")));
  EXPECT_TRUE(contains(n.log(), "Door Arena: 0 min, carrier lost before it started")) << n.log();
}

// Doors that misbehave: the runner waits for one that closed its descriptors,
// takes one that ends at once, and ends whatever one leaves running when it
// ends (in its group or in a session of its own).
TEST(DoorRunner, WhatADoorLeavesBehindIsEnded) {
  struct tc {
    const char* name;
    const char* script;
    const char* logged;
  } cases[] = {
      {"closes its descriptors", "exec 3>&- 0<&- 1>&- 2>&-\nsleep 1\nexit 3\n", "exit status 3"},
      {"ends at once", "exit 0\n", "exit status 0"},
      {"leaves children", "sleep 60 &\nsetsid sleep 60 &\necho $! > daemon.pid\nexit 0\n",
       "exit status 0"},
  };
  for (const tc& c : cases) {
    SCOPED_TRACE(c.name);
    doornode n;
    n.door(std::string("echo $$ > door.pid\n") + c.script);
    n.start();
    const e2e::runresult r = n.finish();
    EXPECT_TRUE(r.exited && r.status == 0) << r.status << r.err;
    EXPECT_TRUE(groupgone(n.file("door.pid")));
    if (e2e::exists(n.dir.file("daemon.pid"))) {
      const int daemon = std::stoi(n.file("daemon.pid"));
      EXPECT_TRUE(::kill(daemon, 0) != 0 && errno == ESRCH) << "the door's daemon lives on";
    }
    EXPECT_TRUE(contains(n.log(), std::string("Door Arena: 0 min, ") + c.logged)) << n.log();
  }
}

// The node list shows the caller's minutes counting down in the door.
TEST(DoorRunner, TheNodeListCountsTheMinutesDown) {
  doornode n;
  n.faketime += " x30";
  n.rec.i16(x::timeleft, 5);
  n.door("printf 'ready\\r\\n' >&3\nexec sleep 600\n");
  n.start();
  n.until("ready\r\n");
  e2e::runoptions o;
  o.cwd = n.dir.path();
  o.args = {"--nodes", "--plain"};
  EXPECT_TRUE(contains(e2e::run("tavernix", o).out, "\tdoor Arena\t"));
  std::string listed;
  const long long until = nowms() + 10000;
  while (!contains(listed, "\t3\tdoor Arena\t") && nowms() < until)
    listed = e2e::run("tavernix", o).out;
  EXPECT_TRUE(contains(listed, "1\tJohn Smith\t3\tdoor Arena\t")) << listed;
  n.caller.hangup();
  const e2e::runresult r = n.finish();
  EXPECT_TRUE(r.exited && r.status == 3) << r.err;
}

// The caller's last minute runs out inside a door that would never end: it
// is ended and the call ends as a time-up. Where the minutes were the
// door's own limit, the caller goes back to the menu instead.
TEST(DoorRunner, TimeRunningOutEndsTheDoor) {
  struct tc {
    const char* name;
    int maxtime;
    int status;
    const char* logged;
  } cases[] = {
      {"the caller's", 0, 4, "Door Arena: 1 min, time up\r\n"},
      {"the door's", 1, 0, "Door Arena: 1 min, its time limit\r\n"},
  };
  for (const tc& c : cases) {
    SCOPED_TRACE(c.name);
    doornode n;
    n.faketime += " x30";
    n.rec.i16(x::timeleft, 1).i16(x::game + e2e::gam::maxtime, c.maxtime);
    n.door("echo $$ > door.pid\nprintf 'ready\\r\\n' >&3\nexec sleep 600\n");
    n.start();
    n.until("ready\r\n");
    std::string got;
    n.caller.receiveuntil("never", got, 6000);
    const e2e::runresult r = n.finish();
    EXPECT_TRUE(r.exited && r.status == c.status) << r.status << r.err;
    EXPECT_TRUE(groupgone(n.file("door.pid")));
    EXPECT_TRUE(contains(n.log(), c.logged)) << n.log();
    if (c.status == 4) {
      EXPECT_TRUE(contains(got, "Bzzzzzzzzt!  Your Time is UP ! John\r\n")) << got;
      EXPECT_TRUE(contains(n.log(), "Returning to BBS - Time Expired.")) << n.log();
      const e2e::image rec = e2e::exitrecord(n.dir.file("txexit1.$$4"));
      EXPECT_EQ(rec.geti16(x::timeleft), 0);
    } else {
      EXPECT_FALSE(e2e::exists(n.dir.file("txexit1.$$4")));
    }
  }
}

// The sysop's console reaches a caller in a door: minutes given count at
// once; a message goes into the door's screen only when the sysop asks.
TEST(DoorRunner, TheConsoleGivesMinutesAndAMessageAskedForInADoor) {
  doornode n;
  n.door("printf 'ready\\r\\n' >&3\nIFS= read -r line <&3\nprintf 'bye\\r\\n' >&3\n");
  n.start();
  n.until("ready\r\n");
  ASSERT_TRUE(e2e::exists(n.dir.file("node1.sock")));
  e2e::runoptions o;
  o.cwd = n.dir.path();
  o.args = {"--send", "1", "Hello"};
  e2e::runresult r = e2e::run("tavernix", o);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err, "John Smith is in door Arena (--now shows it")) << r.err;
  o.args = {"--send", "1", "--now", "Hello"};
  r = e2e::run("tavernix", o);
  EXPECT_EQ(r.status, 0) << r.err;
  n.until("Message from the sysop: Hello\r\n");
  o.args = {"--time", "1", "+15"};
  r = e2e::run("tavernix", o);
  EXPECT_EQ(r.status, 0) << r.err;
  o.args = {"--nodes", "--plain"};
  std::string listed;
  for (int i = 0; i < 100 && !contains(listed, "\t45\tdoor Arena\t"); ++i)
    listed = e2e::run("tavernix", o).out;
  EXPECT_TRUE(contains(listed, "1\tJohn Smith\t45\tdoor Arena\t")) << listed;
  n.caller.send("done\n");
  n.until("bye\r\n");
  const e2e::runresult end = n.finish();
  EXPECT_TRUE(end.exited && end.status == 0) << end.err;
}

// A door that floods its output reaches the caller whole; one that never
// reads takes a megabyte of keys without the runner stalling.
TEST(DoorRunner, FloodsBothWaysPassWhole) {
  doornode n;
  n.door(
      "head -c 1000000 /dev/zero | tr '\\000' x >&3\n"
      "printf 'done\\r\\n' >&3\n"
      "sleep 1\n");
  n.start();
  n.caller.send(std::string(1 << 20, 'k'));
  const std::string got = n.until("done\r\n");
  const e2e::runresult r = n.finish();
  EXPECT_TRUE(r.exited && r.status == 0) << r.err;
  EXPECT_EQ(got, std::string(1000000, 'x') + "done\r\n");
}

// A local session: the sysop's terminal is the caller's side (in Unicode, as
// the menu drew it) and the door gets a terminal of its own.
TEST(DoorRunner, ALocalSessionRunsTheDoorOnTheSysopsTerminal) {
  doornode n(1);
  n.rec.i16(x::tavernix + p::comport, 255);
  n.door("[ -t 0 ] && printf 'local door %s \\311\\r\\n' \"$(stty size)\"\n");
  e2e::terminal sysop;
  n.dir.write("txexit1.A", n.rec.bytes);
  e2e::runoptions o;
  o.cwd = n.dir.path();
  o.args = {"--door", "txexit1.A", "./door.sh"};
  o.stdinfd = sysop.slave();
  o.stdoutfd = sysop.slave();
  const e2e::runresult r = e2e::run("tavernix", o);
  EXPECT_TRUE(r.exited && r.status == 0) << r.status << r.err;
  EXPECT_TRUE(sysop.waitfor("local door 24 80 \xE2\x95\x94")) << sysop.shown();
  EXPECT_FALSE(e2e::exists(n.dir.file("node1.sock")));
}

// What the launcher reads besides a door's end: "Return to BBS" starts
// nothing, and the runner's own failures say what failed.
TEST(DoorRunner, StatusesOfWhatStartsNoDoor) {
  struct tc {
    const char* name;
    int doortype;
    std::vector<std::string> args;
    int status;
    const char* said;  // on standard error or in the log
  } cases[] = {
      {"return to BBS", 0, {"./door.sh"}, 5, ""},
      {"no command", 18, {"--"}, 1, "Door Arena: 0 min, not started: no command for it"},
      {"not found", 18, {"./nothere"}, 1, "not started: ./nothere: No such file or directory"},
      {"no directory", 18, {"--dir", "gone", "./door.sh"}, 1, "not started: gone: No such file"},
      {"unknown option", 18, {"--fast", "./door.sh"}, 2, "unknown option --fast"},
      {"listen line", 18, {"./door.sh"}, 6, "a listen line ends with the menu"},
  };
  for (const tc& c : cases) {
    SCOPED_TRACE(c.name);
    doornode n(c.doortype);
    if (std::string(c.name) == "listen line") n.port = "listen 127.0.0.1:1";
    n.door("touch ran\n");
    n.start(c.args);
    const e2e::runresult r = n.finish();
    EXPECT_TRUE(r.exited && r.status == c.status) << r.status << r.err;
    EXPECT_FALSE(e2e::exists(n.dir.file("ran")));
    EXPECT_TRUE(contains(r.err + n.log(), c.said)) << r.err << n.log();
  }
  e2e::scratchdir empty;
  e2e::runoptions o;
  o.cwd = empty.path();
  o.args = {"--door", "txexit1.A", "./door.sh"};
  const e2e::runresult r = e2e::run("tavernix", o);
  EXPECT_TRUE(r.exited && r.status == 2) << r.err;
  EXPECT_TRUE(contains(r.err, "txexit1.A: No such file or directory")) << r.err;
}

}  // namespace
