// The door server through the real program: callers of other boards by
// rlogin ("[TAG]name" with the system's password), a caller straight from
// telnet through the logon, and the callers database that remembers them
// and their minutes across calls and nodes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/e2e_support.h"

namespace {

namespace p = e2e::prm;
namespace x = e2e::exitrec;

// What an rlogin client sends first.
std::string handshake(const std::string& client, const std::string& server,
                      const std::string& terminal) {
  return std::string(1, '\0') + client + '\0' + server + '\0' + terminal + '\0';
}

// A board of nodes 1 and 2 serving callers of its own (BBS type 8): door A
// writes DOOR32.SYS, door Q returns to the BBS.
struct board {
  e2e::scratchdir dir;
  std::string ini = "[ports]\n0 = rlogin socket 3\n[callers]\nminutes = 60\n";

  board() {
    e2e::image prm = e2e::nodeprm();
    prm.i16(p::bbstype, 8)
        .i16(p::comport, 0)
        .text(p::prompt, 60, "Choose: ")
        .text(p::asciifile, 60, "menu.asc")
        .text(p::logfile, 60, "board.log")
        .i32(p::mintime, 0);
    dir.write("node.prm", prm.bytes);
    dir.write("menu.asc", "(A) Arena\r\n");
    e2e::image locked = e2e::door("L", "Locked", 18);
    locked.i16(e2e::gam::privil, 100);  // more than a caller's security of 10
    dir.write("node.gam",
              e2e::gamesfile({e2e::door("A", "Arena", 18), e2e::door("Q", "Quit", 0), locked}));
  }
  // A run on the node at that time; the caller's end kept for later runs
  // of the same call when keep is set (a launcher's connection).
  e2e::runoptions options(int node, const std::string& when, e2e::socketcaller* caller = nullptr,
                          bool keep = false) const {
    e2e::runoptions o;
    o.caller = caller;
    o.keepcaller = keep;
    o.cwd = dir.path();
    o.args = {"/Pnode.prm", "/N" + std::to_string(node)};
    o.ini = ini;
    o.timeoutms = 20000;
    o.faketime = when;
    return o;
  }
  e2e::runresult sysop(const std::vector<std::string>& args, const std::string& when = "",
                       const std::string& input = "") const {
    e2e::runoptions o;
    o.faketime = when;
    o.cwd = dir.path();
    o.args = args;
    o.ini = ini;
    o.input = input;
    return e2e::run("tavernix", o);
  }
  std::string log() const { return e2e::readfile(dir.file("board.log")); }
  std::vector<std::string> exitfiles() const { return e2e::exitfiles(dir.path()); }
  std::string door32() const { return e2e::readfile(dir.file("DOOR32.SYS")); }
  void clearexits() const {
    for (const std::string& f : exitfiles()) std::remove(dir.file(f).c_str());
  }
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == '\n')
      out.emplace_back();
    else if (c != '\r')
      out.back() += c;
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct addedsystem : board {
  addedsystem() {
    const e2e::runresult r = sysop({"--add-system", "TST", "Sesame42"});
    EXPECT_EQ(r.status, 0) << r.err;
  }
};

TEST(DoorServer, RloginCallerOfAnotherBoardGetsTheMenuAndHerDropFile) {
  addedsystem b;
  e2e::socketcaller caller(3);
  e2e::runoptions o = b.options(1, "@2026-03-12 14:10:30", &caller);
  e2e::child program("tavernix", o);
  caller.send(handshake("Sesame42", "[TST]Alice", "ansi/38400"));
  std::string got;
  ASSERT_TRUE(caller.receiveuntil("Choose:", got)) << got;
  EXPECT_EQ(got[0], '\0');  // the handshake's answer comes first
  EXPECT_NE(got.find("(A) Arena"), std::string::npos);
  // Her client tells its window size at the menu: the hand-off takes it.
  caller.send(std::string("\xFF\xFFss\x00\x32\x00\x84\x00\x00\x00\x00", 12) + "a\r");
  const e2e::runresult r = program.wait();
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  EXPECT_EQ(b.exitfiles(), std::vector<std::string>{"txexit1.A"});
  const e2e::image rec = e2e::exitrecord(b.dir.file("txexit1.A"));
  EXPECT_EQ(rec.gettext(x::username, 36), std::string("Alice") + std::string(31, ' '));
  EXPECT_EQ(rec.geti16(x::privlevel), 10);
  EXPECT_EQ(rec.geti16(x::scrlength), 50);
  EXPECT_EQ(rec.geti16(x::scrwidth), 132);
  const std::vector<std::string> d = lines(b.door32());
  ASSERT_GE(d.size(), 11u) << b.door32();
  EXPECT_EQ(d[5], "Alice");
  EXPECT_EQ(d[8], "60");
  const e2e::runresult list = b.sysop({"--callers"});
  EXPECT_NE(list.out.find("TST"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("Alice"), std::string::npos) << list.out;
}
// A calling system's own section wins over [callers]; the sysop's own
// value for one caller wins over both.
TEST(DoorServer, SecurityAndMinutesOfASystemAndOfOneCaller) {
  addedsystem b;
  b.ini += "[system TST]\nsecurity = 50\nminutes = 30\n";
  const auto call = [&b](const std::string& user) {
    e2e::socketcaller caller(3);
    e2e::child program("tavernix", b.options(1, "2026-03-12 14:10:30", &caller));
    caller.send(handshake("Sesame42", user, "xtrn=A"));
    EXPECT_TRUE(e2e::endednormally(program.wait()));
    const e2e::image rec = e2e::exitrecord(b.dir.file("txexit1.A"));
    b.clearexits();
    return std::to_string(rec.geti16(x::privlevel)) + " " + lines(b.door32()).at(8);
  };
  EXPECT_EQ(call("[TST]Alice"), "50 30");
  EXPECT_EQ(b.sysop({"--caller", "[TST]Alice", "minutes", "45"}).status, 0);
  EXPECT_EQ(call("[TST]Alice"), "50 45");
  EXPECT_EQ(call("[TST]Bert"), "50 30");
}

// xtrn= in the terminal type: straight to that door, and the run after it
// (the launcher's next one on the same connection) ends the call.
TEST(DoorServer, XtrnGoesStraightToTheDoorAndTheCallEndsAfterIt) {
  addedsystem b;
  e2e::socketcaller caller(3);
  e2e::runoptions o = b.options(1, "2026-03-12 14:10:30", &caller, true);
  {
    e2e::child program("tavernix", o);
    caller.send(handshake("Sesame42", "[TST]Alice", "xtrn=A"));
    const e2e::runresult r = program.wait();
    EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  }
  EXPECT_EQ(b.exitfiles(), std::vector<std::string>{"txexit1.A"});
  EXPECT_EQ(lines(b.door32()).at(5), "Alice");
  EXPECT_EQ(caller.receive(100, 1000), std::string(1, '\0'));  // no menu was sent
  b.clearexits();
  o.faketime = "2026-03-12 14:25:30";  // the door took 15 minutes
  const e2e::runresult again = e2e::run("tavernix", o);
  EXPECT_TRUE(e2e::endednormally(again)) << again.err;
  EXPECT_EQ(b.exitfiles(), std::vector<std::string>{"txexit1.$12"});
  const std::string list = b.sysop({"--callers"}, "2026-03-12 15:00:00").out;
  EXPECT_NE(list.find(" 15 "), std::string::npos) << list;
}

// A missing door and one above the caller's security: she is told, the
// call ends with the one-shot refusals.
TEST(DoorServer, XtrnToAMissingOrLockedDoorIsRefused) {
  addedsystem b;
  const std::pair<std::string, std::string> cases[] = {{"xtrn=Z", "txexit1.$10"},
                                                       {"xtrn=L", "txexit1.$11"}};
  for (const auto& [terminal, exitname] : cases) {
    e2e::socketcaller caller(3);
    e2e::runoptions o = b.options(1, "2026-03-12 14:10:30", &caller);
    e2e::child program("tavernix", o);
    caller.send(handshake("Sesame42", "[TST]Alice", terminal));
    std::string got;
    EXPECT_TRUE(caller.receiveuntil("That door is not available.", got)) << got;
    EXPECT_TRUE(e2e::endednormally(program.wait()));
    EXPECT_EQ(b.exitfiles(), std::vector<std::string>{exitname});
    b.clearexits();
  }
}

// Refusals: the answer names no more than it must, the log says why, once.
TEST(DoorServer, RefusedRloginCallersAreToldAndLoggedOnce) {
  addedsystem b;
  struct refusal {
    std::string handshake, logged;
  } cases[] = {
      {handshake("wrong", "[TST]Alice", "ansi"), "Refused: wrong password of system TST"},
      {handshake("Sesame42", "[XYZ]Alice", "ansi"), "Refused: unknown system XYZ"},
      {handshake("Sesame42", "Alice", "ansi"), "Refused: wrong name or password"},
      {handshake("Sesame42", "[TST]Al\x1bice", "ansi"), "Refused: a control character"},
      {handshake("Sesame42", "[TST]" + std::string(40, 'x'), "ansi"), "Refused: a name longer"},
      {handshake("Sesame42", "[TST]Alice", "xtrn="), "Refused: xtrn= names no selection"},
      {std::string(4, '\0'), "Refused: no name"},  // every field empty
      {"X" + handshake("a", "b", "c"), "Refused: the handshake does not start"},
      {std::string(1, '\0') + std::string(10240, 'a'), "Refused: the client user name is longer"},
      {std::string("\0a\0b", 4), "Refused: no complete handshake within 5 seconds"},
  };
  for (const refusal& c : cases) {
    e2e::socketcaller caller(3);
    // A clock ten times as fast: the five seconds of the time-out pass in half a second.
    e2e::runoptions o = b.options(1, "@2026-03-12 14:10:30 x10", &caller);
    e2e::child program("tavernix", o);
    caller.send(c.handshake);
    std::string got;
    EXPECT_TRUE(caller.receiveuntil("\r\n", got, 15000)) << c.logged;
    EXPECT_EQ(got.substr(0, 1), "\1") << c.logged;  // rlogin's error answer
    EXPECT_EQ(got.find("Choose:"), std::string::npos) << c.logged;
    const e2e::runresult r = program.wait();
    EXPECT_TRUE(e2e::endednormally(r)) << r.err;
    EXPECT_EQ(b.exitfiles(), std::vector<std::string>{"txexit1.$12"}) << c.logged;
    EXPECT_EQ(count(b.log(), c.logged), 1) << c.logged << "\n" << b.log();
    b.clearexits();
  }
  EXPECT_EQ(b.log().find("Sesame42"), std::string::npos);  // no password is logged
}

// The minutes of a day are the caller's over every call and node.
TEST(DoorServer, MinutesUsedInOneCallComeOffTheNextOnAnotherNode) {
  addedsystem b;
  {
    e2e::socketcaller caller(3);
    e2e::runoptions o = b.options(1, "2026-03-12 14:10:30", &caller, true);
    e2e::child program("tavernix", o);
    caller.send(handshake("Sesame42", "[TST]Alice", "ansi"));
    std::string got;
    ASSERT_TRUE(caller.receiveuntil("Choose:", got)) << got;
    caller.send("a\r");
    EXPECT_TRUE(e2e::endednormally(program.wait()));
    // Twenty minutes in the door; she hangs up in it, and the launcher's
    // next run on her connection finds the carrier gone: the call ends.
    b.clearexits();
    caller.hangup();
    o.faketime = "2026-03-12 14:30:30";
    EXPECT_TRUE(e2e::endednormally(e2e::run("tavernix", o)));
    EXPECT_EQ(b.exitfiles(), std::vector<std::string>{"txexit1.$$2"});
    // Counted once: another end of the same call adds nothing.
    b.clearexits();
    o.faketime = "2026-03-12 14:40:30";
    EXPECT_TRUE(e2e::endednormally(e2e::run("tavernix", o)));
  }
  b.clearexits();
  e2e::socketcaller caller(3);
  e2e::runoptions o = b.options(2, "2026-03-12 14:31:00", &caller);
  e2e::child program("tavernix", o);
  caller.send(handshake("Sesame42", "[tst]alice ", "ansi"));  // the same caller
  std::string got;
  ASSERT_TRUE(caller.receiveuntil("Choose:", got)) << got;
  caller.send("a\r");
  EXPECT_TRUE(e2e::endednormally(program.wait()));
  ASSERT_EQ(b.exitfiles(), std::vector<std::string>{"txexit2.A"});
  EXPECT_EQ(lines(b.door32()).at(8), "40");
  EXPECT_EQ(count(b.sysop({"--callers"}).out, "Alice"), 1);
}

// The sysop's commands: a system added with its password from standard
// input, listed, changed and removed; mistakes are told apart.
TEST(DoorServer, SysopCommandsOnSystemsAndCallers) {
  board b;
  EXPECT_EQ(b.sysop({"--add-system", "tst", "-"}, "", "Sesame42\n").status, 0);
  auto call = [&](const std::string& user, const std::string& want) {
    e2e::socketcaller c(3);
    e2e::child program("tavernix", b.options(1, "2026-03-12 14:10:30", &c));
    c.send(handshake("Sesame42", user, "ansi"));
    std::string got;
    EXPECT_TRUE(c.receiveuntil(want, got)) << user << ": " << got;
    if (want == "Choose:") c.send("a\r");  // a refused caller's line is closed
    EXPECT_TRUE(e2e::endednormally(program.wait()));
    b.clearexits();
  };
  call("[TST]Alice", "Choose:");
  EXPECT_EQ(b.sysop({"--caller", "[tst]ALICE", "security", "50"}).status, 0);
  EXPECT_EQ(b.sysop({"--caller", "[TST]Alice", "minutes", "90"}).status, 0);
  const std::string list = b.sysop({"--callers"}).out;
  EXPECT_NE(list.find("system TST"), std::string::npos) << list;
  EXPECT_NE(list.find("      50      90 "), std::string::npos) << list;
  const struct {
    std::vector<std::string> args;
    int status;
  } wrong[] = {
      {{"--caller", "[TST]Nobody", "lock"}, 1},
      {{"--caller", "[TST]Alice", "security", "40000"}, 2},
      {{"--caller", "[TST]Alice", "fly"}, 2},
      {{"--add-system", "T S", "pw"}, 2},
      {{"--remove-system", "XYZ"}, 1},
      {{"--callers", "extra"}, 2},
  };
  for (const auto& w : wrong)
    EXPECT_EQ(b.sysop(w.args).status, w.status) << w.args[0] << " " << w.args[1];
  EXPECT_EQ(b.sysop({"--remove-system", "TST"}).status, 0);
  call("[TST]Alice", "Login refused.");
  EXPECT_EQ(e2e::readfile(b.dir.file("tavernix-callers.db")).find("Sesame42"), std::string::npos);
}

// A database file that is not a sound one of ours is refused, named, and
// left as it was; the caller is told the service is not available.
TEST(DoorServer, ADamagedOrForeignDatabaseIsRefusedAndKept) {
  addedsystem good;
  const std::string sound = e2e::readfile(good.dir.file("tavernix-callers.db"));
  ASSERT_GT(sound.size(), 100u);
  EXPECT_EQ(e2e::filemode(good.dir.file("tavernix-callers.db")), 0600);
  struct damage {
    const char* name;
    std::string why;
    void (*make)(const e2e::scratchdir& dir, const std::string& path, const std::string& sound);
  } cases[] = {
      {"symlink", "is a symbolic link",
       [](const e2e::scratchdir&, const std::string& path, const std::string&) {
         ASSERT_EQ(::symlink("elsewhere.db", path.c_str()), 0);
       }},
      {"fifo", "is not a plain file",
       [](const e2e::scratchdir&, const std::string& path, const std::string&) {
         ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
       }},
      {"read-only", "is read-only",
       [](const e2e::scratchdir& dir, const std::string& path, const std::string& s) {
         dir.write("tavernix-callers.db", s);
         ::chmod(path.c_str(), 0400);
       }},
      {"others", "can be read or written by others",
       [](const e2e::scratchdir& dir, const std::string& path, const std::string& s) {
         dir.write("tavernix-callers.db", s);
         ::chmod(path.c_str(), 0644);
       }},
      {"truncated in its header", "malformed",
       [](const e2e::scratchdir& dir, const std::string& path, const std::string& s) {
         dir.write("tavernix-callers.db", s.substr(0, 50));
         ::chmod(path.c_str(), 0600);
       }},
      {"truncated after its first page", "malformed",
       [](const e2e::scratchdir& dir, const std::string& path, const std::string& s) {
         dir.write("tavernix-callers.db", s.substr(0, 4096));
         ::chmod(path.c_str(), 0600);
       }},
      {"newer", "made by a newer Tavernix",
       [](const e2e::scratchdir& dir, const std::string& path, const std::string& s) {
         std::string newer = s;
         newer[60] = 0x7F;  // the header's user version, big-endian at 60
         dir.write("tavernix-callers.db", newer);
         ::chmod(path.c_str(), 0600);
       }},
  };
  for (const damage& c : cases) {
    board b;
    const std::string path = b.dir.file("tavernix-callers.db");
    c.make(b.dir, path, sound);
    struct stat before {};
    ::lstat(path.c_str(), &before);
    const std::string bytes = S_ISREG(before.st_mode) ? e2e::readfile(path) : "";
    const e2e::runresult list = b.sysop({"--callers"});
    EXPECT_EQ(list.status, 1) << c.name;
    EXPECT_NE(list.err.find("tavernix-callers.db"), std::string::npos)
        << c.name << ": " << list.err;
    EXPECT_NE(list.err.find(c.why), std::string::npos) << c.name << ": " << list.err;
    e2e::socketcaller caller(3);
    e2e::runoptions o = b.options(1, "2026-03-12 14:10:30", &caller);
    // Sent before the run starts: a run that finds the database unsound may
    // close the line before it reads the handshake.
    caller.send(handshake("Sesame42", "[TST]Alice", "ansi"));
    e2e::child program("tavernix", o);
    std::string got;
    EXPECT_TRUE(caller.receiveuntil("Not available now.", got)) << c.name << ": " << got;
    EXPECT_TRUE(e2e::endednormally(program.wait()));
    EXPECT_EQ(b.exitfiles(), std::vector<std::string>{"txexit1.$12"}) << c.name;
    EXPECT_NE(b.log().find(c.why), std::string::npos) << c.name << ": " << b.log();
    struct stat after {};
    ::lstat(path.c_str(), &after);
    EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
    if (S_ISREG(before.st_mode)) {
      EXPECT_EQ(e2e::readfile(path), bytes) << c.name;
    }
  }
}

// The door runner on an rlogin line: plain bytes to the door, the client's
// window-size message taken out; a hang-up in the door ends the call and
// counts its minutes.
TEST(DoorServer, TheDoorRunnerServesTheRloginLineAndEndsTheCall) {
  addedsystem b;
  e2e::socketcaller caller(3);
  e2e::runoptions o = b.options(1, "2026-03-12 14:10:30", &caller, true);
  auto menu = std::make_unique<e2e::child>("tavernix", o);
  caller.send(handshake("Sesame42", "[TST]Alice", "ansi"));
  std::string got;
  ASSERT_TRUE(caller.receiveuntil("Choose:", got)) << got;
  caller.send("a\r");
  EXPECT_TRUE(e2e::endednormally(menu->wait()));
  b.dir.write("door.sh",
              "#!/bin/sh\nprintf 'ready\\r\\n' >&3\nIFS= read -r l <&3\n"
              "printf '%s' \"$l\" > got\nread -r l <&3\n");
  ::chmod(b.dir.file("door.sh").c_str(), 0755);
  o.args = {"--door", "txexit1.A", "./door.sh"};
  o.faketime = "2026-03-12 14:30:30";
  e2e::child runner("tavernix", o);
  ASSERT_TRUE(caller.receiveuntil("ready", got)) << got;
  caller.send(std::string("\xFF\xFFss\x00\x32\x00\x84\x00\x00\x00\x00", 12) + "hello\xFF\n");
  for (int i = 0; i < 100 && e2e::readfile(b.dir.file("got")).empty(); ++i) caller.receive(20, 20);
  EXPECT_EQ(e2e::readfile(b.dir.file("got")), "hello\xFF");
  caller.hangup();
  const e2e::runresult r = runner.wait();
  EXPECT_TRUE(r.exited && r.status == 3) << r.err;  // the runner's carrier lost
  EXPECT_TRUE(e2e::exists(b.dir.file("txexit1.$$2")));
  const std::string list = b.sysop({"--callers"}, "2026-03-12 15:00:00").out;
  EXPECT_NE(list.find(" 20 "), std::string::npos) << list;
}

TEST(DoorServer, TwoRloginCallersAtOnce) {
  addedsystem b;
  e2e::socketcaller one(3), two(3);
  e2e::child first("tavernix", b.options(1, "2026-03-12 14:10:30", &one));
  e2e::child second("tavernix", b.options(2, "2026-03-12 14:10:30", &two));
  one.send(handshake("Sesame42", "[TST]Alice", "ansi"));
  two.send(handshake("Sesame42", "[TST]Bert", "ansi"));
  std::string got1, got2;
  ASSERT_TRUE(one.receiveuntil("Choose:", got1)) << got1;
  ASSERT_TRUE(two.receiveuntil("Choose:", got2)) << got2;
  one.send("a\r");
  two.send("a\r");
  EXPECT_TRUE(e2e::endednormally(first.wait()));
  EXPECT_TRUE(e2e::endednormally(second.wait()));
  EXPECT_EQ(b.exitfiles(), (std::vector<std::string>{"txexit1.A", "txexit2.A"}));
  const std::string list = b.sysop({"--callers"}).out;
  EXPECT_NE(list.find("Alice"), std::string::npos) << list;
  EXPECT_NE(list.find("Bert"), std::string::npos) << list;
}

// A board with no BBS: telnet callers log on, sign up when they are new.
struct telnetboard : board {
  telnetboard() { ini = "[ports]\n0 = socket 3\n[callers]\nsignup = yes\n"; }
  // One call: each prompt awaited, then its answer typed.
  std::string call(const std::vector<std::pair<std::string, std::string>>& steps,
                   const std::string& endexit, int node = 1) {
    clearexits();
    e2e::socketcaller caller(3);
    e2e::runoptions o = options(node, "2026-03-12 14:10:30", &caller);
    e2e::child program("tavernix", o);
    std::string seen;
    for (const auto& [prompt, answer] : steps) {
      std::string got;
      EXPECT_TRUE(caller.receiveuntil(prompt, got)) << prompt << "\n" << seen + got;
      seen += got;
      if (answer.empty()) break;
      caller.send(answer + "\r");
    }
    if (endexit == "txexit1.$$2") caller.hangup();
    EXPECT_TRUE(e2e::endednormally(program.wait()));
    seen += caller.receive(50, 500);
    EXPECT_EQ(exitfiles(), std::vector<std::string>{endexit}) << seen;
    return seen;
  }
};

TEST(DoorServer, TelnetCallerSignsUpLogsOnAgainAndFailsThreeTimes) {
  telnetboard b;
  b.call({{"Name: ", "Bob"},
          {"Sign up as a new caller (Y/N)? ", "y"},
          {"Choose a password: ", "hunter22"},
          {"The same password again: ", "hunter22"},
          {"Choose:", ""}},
         "txexit1.$$2");
  const std::string again =
      b.call({{"Name: ", "bob"}, {"Password: ", "hunter22"}, {"Choose:", "a"}}, "txexit1.A");
  EXPECT_EQ(again.find("hunter22"), std::string::npos);  // the echo is masked
  EXPECT_NE(again.find("........"), std::string::npos);
  EXPECT_EQ(lines(b.door32()).at(5), "Bob");
  const std::string wrong = b.call({{"Name: ", "Bob"},
                                    {"Password: ", "hunter2"},
                                    {"Name: ", "Bob"},
                                    {"Password: ", "Hunter22"},
                                    {"Name: ", "Nobody"},
                                    {"Sign up as a new caller (Y/N)? ", "n"},
                                    {"Three wrong logons: goodbye.", ""}},
                                   "txexit1.$12");
  EXPECT_EQ(wrong.find("Choose:"), std::string::npos);
  EXPECT_EQ(count(b.log(), "Refused: three failed logons"), 1) << b.log();
  EXPECT_EQ(b.log().find("hunter2"), std::string::npos);
}

TEST(DoorServer, ASignUpWaitsForTheSysopsApproval) {
  telnetboard b;
  b.ini = "[ports]\n0 = socket 3\n[callers]\nsignup = approval\n";
  b.call({{"Name: ", "Carol"},
          {"(Y/N)? ", "y"},
          {"Choose a password: ", "tulip77"},
          {"again: ", "tulip77"},
          {"The sysop will let you in soon.", ""}},
         "txexit1.$12");
  b.call({{"Name: ", "Carol"}, {"Password: ", "tulip77"}, {"waits for the sysop", ""}},
         "txexit1.$12");
  EXPECT_EQ(b.sysop({"--caller", "carol", "approve"}).status, 0);
  b.call({{"Name: ", "Carol"}, {"Password: ", "tulip77"}, {"Choose:", "a"}}, "txexit1.A");
  EXPECT_EQ(b.sysop({"--caller", "Carol", "lock"}).status, 0);
  b.call({{"Name: ", "Carol"}, {"Password: ", "tulip77"}, {"not allowed", ""}}, "txexit1.$12");
}

}  // namespace
