// The start-up of the real program: command line, loaders, fatal errors and
// the one-shot hand-off, checked by the exit files it leaves.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e_support.h"

namespace {

using e2e::exitrec::length;
namespace x = e2e::exitrec;
namespace p = e2e::prm;
namespace g = e2e::gam;

const std::string kFixedTime = "2024-07-05 14:22:09";

// What every exit file holds before the parameter file is read.
e2e::image exitbase(const std::string& area, const std::string& prmfile) {
  e2e::image r(length);
  r.text(x::area, 40, area)
      .raw(x::banner, e2e::bannerfield())
      .text(x::prmfile, 80, prmfile)
      .i16(x::overwrite, -1)
      // The two password fields are always written as blanks.
      .text(x::userpassword, 16, "")
      .text(x::game + g::password, 10, "");
  return r;
}

e2e::image withfatal(e2e::image r, int code, const std::string& msg) {
  return r.i16(x::fatalcode, code).text(x::fatalmsg, 60, msg);
}

// After a successful load: the screen size, the parameter record, the sysop.
e2e::image loaded(e2e::image r, const e2e::image& prm) {
  r.i16(x::localrows, 25).i16(x::localcols, 80).put(x::tavernix, prm);
  r.text(x::sysopfirst, 36, "Sam ").text(x::sysoplast, 36, "Sysop");
  r.text(x::game + g::password, 10, "");
  return r;
}

// The record a one-shot hand-off of this door leaves for a node without a
// caller file (BBS type 0) on the local port.
e2e::image handedoff(const e2e::image& prm, const e2e::image& game, const std::string& sel) {
  e2e::image tav = prm;
  tav.i16(p::snoop, -1);           // local port: snoop forced on
  tav.text(p::debugfile, 60, "");  // trimmed and stored back at the debug switch
  e2e::image r = loaded(exitbase("Final Exit ", "NODE.PRM"), tav);
  r.i16(x::oneshot, -1)
      .put(x::game, game)
      .text(x::game + g::password, 10, "")
      .raw(x::menufile, prm.gettext(p::asciifile, 60))
      .text(x::username, 36, "")  // trimmed for the start log line
      .text(x::privname, 6, "")   // trimmed for the hand-off log line
      .text(x::graphics, 8, "")
      .text(x::selection, 10, sel);
  return r;
}

struct node {
  e2e::scratchdir dir;
  e2e::image prm = e2e::nodeprm();
  std::vector<e2e::image> doors{e2e::door("A", "Door A name", 17)};

  void write() {
    dir.write("node.prm", prm.bytes);
    dir.write("node.gam", e2e::gamesfile(doors));
  }
  e2e::runresult run(std::vector<std::string> args, std::string faketime = "") {
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = std::move(args);
    o.faketime = std::move(faketime);
    e2e::runresult r = e2e::run("tavernix", o);
    EXPECT_TRUE(e2e::endednormally(r)) << r.err;
    return r;
  }
  // The only exit file in the node, checked by name.
  std::vector<uint8_t> exitfile(const std::string& name) {
    EXPECT_EQ(e2e::exitfiles(dir.path()), std::vector<std::string>{name});
    return e2e::readbytes(dir.file(name));
  }
};

#define EXPECT_RECORD(want, got) EXPECT_EQ(e2e::exitdiff((want).bytes, (got)), "")

TEST(Startup, NoCommandLineAndNoParameterFile) {
  node n;
  n.run({});
  e2e::image want =
      withfatal(exitbase("Writing to screen", "tavernix.prm"), 8, "Parameter File NOT Found!");
  want.i16(x::localrows, 25).i16(x::localcols, 80);
  EXPECT_RECORD(want, n.exitfile("txexit0.$$8"));
}

TEST(Startup, CommandLineNamesAMissingParameterFile) {
  struct tc {
    std::vector<std::string> args;
    std::string prmfile, msg;
  } cases[] = {
      {{"/Pmissing.prm"}, "MISSING.PRM", "MISSING.PRM not found"},
      {{"-pmy-node.prm"}, "MY", "MY not found"},  // "-" cuts the name
      {{"/P", "/L"}, "", "not found"},            // the message is trimmed when taken
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    node n;
    n.write();
    n.dir.write("my-node.prm", n.prm.bytes);
    n.run(c.args);
    e2e::image want = withfatal(exitbase("Writing to screen", c.prmfile), 8, c.msg);
    if (c.args.size() > 1) want.i16(x::localcaller, -1);
    EXPECT_RECORD(want, n.exitfile("txexit0.$$8"));
  }
}

TEST(Startup, ParameterFileOfAnotherVersion) {
  node n;
  n.prm.i16(p::version, 3);
  n.write();
  n.run({"/Pnode.prm"});
  e2e::image want =
      withfatal(exitbase("Writing to screen", "NODE.PRM"), 5, "Parameter File Mismatch!");
  want.i16(x::localrows, 25).i16(x::localcols, 80);
  EXPECT_RECORD(want, n.exitfile("txexit0.$$5"));
}

TEST(Startup, MissingGamesFileAfterALoadedParameterFile) {
  node n;
  n.prm.i16(p::task, 12).text(p::sysopname, 60, "   Sam Sysop").text(p::gamefile, 60, "  node.gam");
  n.dir.write("node.prm", n.prm.bytes);
  n.run({"/Pnode.prm"});
  e2e::image tav = n.prm;
  tav.text(p::sysopname, 60, "Sam Sysop");  // trimmed before the split
  tav.text(p::gamefile, 60, "node.gam");    // trimmed and stored back when taken
  e2e::image want = loaded(exitbase("Writing to screen", "NODE.PRM"), tav);
  want = withfatal(want, 7, "Cant Find .GAM file => node.gam");
  EXPECT_RECORD(want, n.exitfile("txexit12.$$7"));
}

TEST(Startup, DamagedParameterFiles) {
  std::mt19937 rng(20240705);
  std::string noise(400, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  noise[0] = 0x13;  // not version 2
  struct tc {
    const char* what;
    std::string bytes;
    std::string exitname;
    int code;
    std::string msg;
  } cases[] = {
      {"empty", "", "txexit0.$$8", 8, "Parameter File NOT Found!"},
      {"random bytes", noise, "txexit0.$$5", 5, "Parameter File Mismatch!"},
      // Two bytes make version 2: the rest is zero, the games file its default.
      {"only a version", std::string("\x02\x00", 2), "txexit0.$$7", 7,
       "Cant Find .GAM file => tavernix.gam"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    node n;
    n.dir.write("node.prm", c.bytes);
    n.run({"/Pnode.prm"});
    std::vector<uint8_t> got = n.exitfile(c.exitname);
    ASSERT_EQ(got.size(), length);
    e2e::image rec(length);
    rec.bytes = got;
    EXPECT_EQ(rec.geti16(x::fatalcode), c.code);
    EXPECT_EQ(rec.gettext(x::fatalmsg, 60), e2e::image(60).text(0, 60, c.msg).str());
  }
}

TEST(Startup, RandomBytesEverywhereNeverCrash) {
  std::mt19937 rng(91);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    std::string prm(564, '\0'), gam(293 * 3 + round * 50, '\0');
    for (char& c : prm) c = static_cast<char>(rng());
    for (char& c : gam) c = static_cast<char>(rng());
    prm[0] = 2;
    prm[1] = 0;
    // Keep the port local and the games file findable; everything else is noise.
    e2e::image im(564);
    im.bytes.assign(prm.begin(), prm.end());
    im.i16(p::comport, 255).text(p::gamefile, 60, "node.gam").i16(p::bbstype, 0);
    im.text(p::logfile, 60, round % 2 ? "node.log" : "");
    im.text(p::debugfile, 60, round % 2 ? "node.dbg" : "");
    node n;
    n.dir.write("node.prm", im.bytes);
    n.dir.write("node.gam", gam);
    e2e::runresult r = n.run({"/Pnode.prm", "/SA"});
    const int exits = static_cast<int>(e2e::exitfiles(n.dir.path()).size());
    // A door picked out of the noise may name a drop file that cannot be
    // written: then the handler reports it instead of an exit file.
    if (exits == 0)
      EXPECT_NE(r.err.find("Error detected in line"), std::string::npos) << r.err;
    else
      EXPECT_EQ(exits, 1);
  }
}

// The handler's two lines, then what failed and why, there and in the log.
TEST(Startup, AnUnexpectedFailureSaysWhatFailed) {
  node n;
  n.prm.text(p::logfile, 60, "node.log");
  n.doors = {e2e::door("A", "Door A name", 1).text(g::path, 60, "DOORS\\")};
  n.write();
  n.dir.write("DOORS", "a file where the door's directory should be");
  const e2e::runresult r = n.run({"/Pnode.prm", "/SA"});
  EXPECT_EQ(e2e::exitfiles(n.dir.path()), std::vector<std::string>{});
  const std::string why = "cannot create DOORS\\DORINFO1.DEF: DOORS: Not a directory";
  EXPECT_NE(r.err.find(". Error Number 76\r\nPlease advise the authors..\r\n" + why + "\r\n"),
            std::string::npos)
      << r.err;
  const std::string log = e2e::readfile(n.dir.file("node.log"));
  EXPECT_NE(log.find(". Error Number 76\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(why + "\r\n"), std::string::npos) << log;
}

TEST(Startup, GamesFileRecordCountAndOptions) {
  e2e::image partial = e2e::door(" b ", "Partial", 17);
  struct tc {
    const char* what;
    std::string games;
    std::string sel;
    std::string exitname;
  } cases[] = {
      {"empty games file", "", "A", "txexit1.$10"},
      // 200 stray bytes count as a sixth record, read as far as the file goes.
      {"5 records + 200 bytes",
       e2e::gamesfile({e2e::door("A", "a", 17), e2e::door("C", "c", 17), e2e::door("D", "d", 17),
                       e2e::door("E", "e", 17), e2e::door("F", "f", 17)}) +
           partial.str().substr(0, 200),
       "b", "txexit1.B"},
      {"5 records + 100 bytes",
       e2e::gamesfile({e2e::door("A", "a", 17), e2e::door("C", "c", 17), e2e::door("D", "d", 17),
                       e2e::door("E", "e", 17), e2e::door("F", "f", 17)}) +
           partial.str().substr(0, 100),
       "B", "txexit1.$10"},
      {"whole-text match", e2e::door("AB", "ab", 17).str(), "A", "txexit1.$10"},
      {"three letters", e2e::door("abc", "abc", 17).str(), "abc", "txexit1.ABC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    node n;
    n.dir.write("node.prm", n.prm.bytes);
    n.dir.write("node.gam", c.games);
    n.run({"/Pnode.prm", "/S" + c.sel});
    n.exitfile(c.exitname);
  }
}

TEST(Startup, OneShotHandOffWritesTheExitRecord) {
  node n;
  n.write();
  n.run({"/Pnode.prm", "/SA"});
  e2e::image want = handedoff(n.prm, n.doors[0], "A");
  EXPECT_RECORD(want, n.exitfile("txexit1.A"));
  // Door type 17 writes no drop file; no log, no debug copy.
  EXPECT_EQ(e2e::listdir(n.dir.path()),
            (std::vector<std::string>{"node.gam", "node.prm", "txexit1.A"}));
}

// The parameter file in whatever case it has on disk; the spelling given
// is tried first. The record keeps the name in capitals.
TEST(Startup, TheParameterFileIsFoundInAnyCase) {
  struct tc {
    const char *ondisk, *given;
  } cases[] = {{"NODE.PRM", "/Pnode.prm"}, {"node.prm", "/PNODE.PRM"}, {"Node.Prm", "-pnOde.prm"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    node n;
    n.dir.write(c.ondisk, n.prm.bytes);
    n.dir.write("node.gam", e2e::gamesfile(n.doors));
    n.run({c.given, "/SA"});
    EXPECT_RECORD(handedoff(n.prm, n.doors[0], "A"), n.exitfile("txexit1.A"));
  }
  // Beside a file of another case (here no parameter file at all), the
  // spelling given is the one read.
  node n;
  n.write();
  n.dir.write("NODE.PRM", "not a parameter file");
  n.run({"/Pnode.prm", "/SA"});
  EXPECT_RECORD(handedoff(n.prm, n.doors[0], "A"), n.exitfile("txexit1.A"));
}

// A host path after /P is the file, "/" and "-" in it and its case kept,
// and the switches after a blank still count.
TEST(Startup, AHostPathAfterPNamesTheParameterFile) {
  for (const char* sw : {"/P", "-p"}) {
    SCOPED_TRACE(sw);
    node n;
    n.write();
    const std::string prm = n.dir.write("My-Site/Node.prm", n.prm.bytes);
    ::unlink(n.dir.file("node.prm").c_str());
    n.run({sw + prm, "/SA"});
    e2e::image rec(0);
    rec.bytes = n.exitfile("txexit1.A");
    EXPECT_EQ(rec.gettext(x::prmfile, 80), e2e::image(80).text(0, 80, prm).str());
  }
}

TEST(Startup, OneShotNeverTouchesTheCallersLine) {
  node n;
  n.prm.i16(p::comport, 0).i32(p::locked, 19200);
  n.write();
  e2e::socketcaller caller(3);
  e2e::runoptions o;
  o.cwd = n.dir.path();
  o.args = {"/Pnode.prm", "/SA"};
  o.ini = "[ports]\n0 = socket 3\n";
  o.caller = &caller;
  e2e::child c("tavernix", o);
  EXPECT_EQ(caller.receive(200, 3000), "");
  EXPECT_TRUE(e2e::endednormally(c.wait()));
  e2e::image want = handedoff(n.prm, n.doors[0], "A");
  want.put(x::tavernix, e2e::image(n.prm).text(p::debugfile, 60, ""))  // snoop stays off
      .i32(x::doorbaud, 19200);                                        // the locked rate
  EXPECT_RECORD(want, n.exitfile("txexit1.A"));
}

// The BBS ends the node while a one-shot run waits (here for the reader of
// its log, a pipe): the hand-off ends as a lost carrier, as at the menu.
TEST(Startup, SignalsEndAOneShotRunAsALostCarrier) {
  for (const bool ignoredatstart : {false, true}) {
    SCOPED_TRACE(ignoredatstart);
    node n;
    n.prm.text(p::logfile, 60, "node.log");
    n.write();
    ASSERT_EQ(::mkfifo(n.dir.file("node.log").c_str(), 0600), 0);
    e2e::runoptions o;
    o.cwd = n.dir.path();
    o.args = {"/Pnode.prm", "/SA"};
    o.ignorehangup = ignoredatstart;
    e2e::child c("tavernix", o);
    e2e::signalprogram(c.pid(), ignoredatstart ? SIGHUP : SIGTERM);
    // Open for the whole run: each log line opens the pipe anew.
    const int log = ::open(n.dir.file("node.log").c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_TRUE(e2e::endednormally(c.wait()));
    std::string logged;
    char buf[4096];
    for (ssize_t k; (k = ::read(log, buf, sizeof buf)) > 0;)
      logged.append(buf, static_cast<std::size_t>(k));
    ::close(log);
    e2e::image rec(length);
    rec.bytes = n.exitfile("txexit1.$$2");
    EXPECT_EQ(rec.gettext(x::fatalmsg, 60), e2e::image(60).text(0, 60, "Carrier lost").str());
    EXPECT_EQ(logged.find("Sel: A"), std::string::npos) << logged;
  }
}

TEST(Startup, OneShotRefusalsEndWithTheirFatalErrors) {
  struct tc {
    const char* what;
    e2e::image door;
    std::vector<std::string> args;
    std::string exitname;
    int code;
    std::string msg;
  } cases[] = {
      {"no match", e2e::door("A", "a", 17), {"/SZ"}, "txexit1.$10", 10, "Invalid Selection"},
      {"off line",
       e2e::door("A", "a", 17).i16(g::active, 0),
       {"/SA"},
       "txexit1.$10",
       10,
       "Invalid Selection"},
      {"active 1 is off line",
       e2e::door("A", "a", 17).i16(g::active, 1),
       {"/SA"},
       "txexit1.$10",
       10,
       "Invalid Selection"},
      {"privilege",
       e2e::door("A", "a", 17).i16(g::privil, 1),
       {"/SA"},
       "txexit1.$11",
       11,
       "Insufficient Privil"},
      {"password",
       e2e::door("A", "a", 17).text(g::password, 10, "SECRET"),
       {"/SA"},
       "txexit1.$$6",
       6,
       "Password Fail"},
      {"long selection",
       e2e::door("A", "a", 17),
       {"/sabcdefghijkl"},
       "txexit1.$10",
       10,
       "Invalid Selection"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    node n;
    n.prm.text(p::logfile, 60, "node.log");
    n.doors = {c.door};
    n.write();
    std::vector<std::string> args = {"/Pnode.prm"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    n.run(args);
    e2e::image rec(length);
    rec.bytes = n.exitfile(c.exitname);
    EXPECT_EQ(rec.geti16(x::fatalcode), c.code);
    EXPECT_EQ(rec.gettext(x::fatalmsg, 60), e2e::image(60).text(0, 60, c.msg).str());
    EXPECT_EQ(rec.gettext(x::area, 40), e2e::image(40).text(0, 40, "Writing to screen").str());
    EXPECT_EQ(rec.geti16(x::oneshot), -1);
    EXPECT_EQ(rec.gettext(x::game + g::password, 10), std::string(10, ' '));
    const std::string log = e2e::readfile(n.dir.file("node.log"));
    EXPECT_NE(log.find(" Error. => " + c.msg + " in module Writing to screen\r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("SECRET"), std::string::npos);
    if (std::string(c.what) == "long selection") {
      EXPECT_EQ(rec.gettext(x::selection, 10), "ABCDEFGHIJ");
    }
  }
}

TEST(Startup, ReturnToBbsDoorSkipsPrivilegeAndPassword) {
  node n;
  n.doors = {e2e::door("A", "Back", 0).i16(g::privil, 99).text(g::password, 10, "SECRET")};
  n.write();
  n.run({"/Pnode.prm", "/SA"});
  e2e::image want = handedoff(n.prm, n.doors[0], "A");
  EXPECT_RECORD(want, n.exitfile("txexit1.A"));
}

TEST(Startup, FirstOfTwoDoorsWithTheSameOption) {
  node n;
  n.doors = {e2e::door("Q", "First", 17), e2e::door("q", "Second", 17)};
  n.write();
  n.run({"/Pnode.prm", "/Sq"});
  EXPECT_RECORD(handedoff(n.prm, n.doors[0], "Q"), n.exitfile("txexit1.Q"));
}

TEST(Startup, OnlyALastSwitchSSelectsOneShotMode) {
  // "/SA /L": one-shot is off, so the local session starts: the FOSSIL of
  // port 255 answers, and a local caller with 0 minutes has no time left.
  node a;
  a.write();
  a.run({"/Pnode.prm", "/SA", "/L"});
  e2e::image rec(length);
  rec.bytes = a.exitfile("txexit1.$$4");
  EXPECT_EQ(rec.geti16(x::oneshot), 0);
  EXPECT_EQ(rec.geti16(x::localcaller), -1);
  EXPECT_EQ(rec.gettext(x::selection, 10), "A         ");
  EXPECT_EQ(rec.geti16(x::overwrite), 0);

  node b;
  b.write();
  b.run({"/L", "/Pnode.prm", "/SA"});
  EXPECT_RECORD(handedoff(b.prm, b.doors[0], "A").i16(x::localcaller, -1), b.exitfile("txexit1.A"));
}

TEST(Startup, LogAndDebugLinesOfAOneShotHandOff) {
  node n;
  n.prm.text(p::logfile, 60, "node.log").text(p::debugfile, 60, "  node.dbg");
  n.write();
  n.run({"/Pnode.prm", "/SA"}, kFixedTime);

  const std::string stamp = "05 Jul 24 14:22:09";
  const std::string sel = "Sel: A [None ] [0] [] [] [L=0 C=0]";
  EXPECT_EQ(e2e::readfile(n.dir.file("node.log")),
            "\r\n" + stamp + " Tavernix V 1.00 [1] [0] \r\n" + stamp + " " + sel + "\r\n");
  const char* lines[] = {
      "-----------< 05 Jul 24 14:22:09 >-----------------------------------",
      "LastUser/ExitInfo Reading Complete..",
      "Setting Baudrate to  0",
      "Checking Menu Items..",
      "Ah-ha! Found a match!  Reading Record 1  Door A name",
      "Checking Privil Level User: 0 Sel: 0",
      "Checking Max Time for this door",
      "User: 0Maxtime: 0  Passing time of  0",
      "Checking for Fossil aware Door..",
      "Passing Baud rate of 0",
      "Writing DORPARM1.dat",
      "Sel: A [None ] [0] [] [] [L=0 C=0]",
      "Writing txexit1.A",
  };
  std::string debug;
  for (const char* l : lines) debug += "    " + std::string(l) + "\r\n";
  EXPECT_EQ(e2e::readfile(n.dir.file("node.dbg")), debug);

  e2e::image tav = n.prm;
  tav.i16(p::snoop, -1).text(p::debugfile, 60, "node.dbg");
  e2e::image want = handedoff(n.prm, n.doors[0], "A");
  want.put(x::tavernix, tav).i16(x::debug, -1);
  EXPECT_RECORD(want, n.exitfile("txexit1.A"));

  // The debug copy is taken before the final exit and the log line's trims.
  want.text(x::area, 40, "Checking Password")
      .raw(x::graphics, std::string(8, '\0'))
      .raw(x::privname, std::string(6, '\0'));
  EXPECT_EQ(e2e::exitdiff(want.bytes, e2e::readbytes(n.dir.file("dorparm1.dat"))), "");
  EXPECT_EQ(e2e::filemode(n.dir.file("dorparm1.dat")), 0600);
}

TEST(Startup, ExitFileOverwritesInPlaceAndKeepsTheTail) {
  node n;
  n.write();
  const std::string tail = "launcher's own bytes";
  n.dir.write("txexit1.A", std::string(length, 'x') + tail);
  n.run({"/Pnode.prm", "/Sa"});
  const std::vector<uint8_t> got = e2e::readbytes(n.dir.file("txexit1.A"));
  ASSERT_EQ(got.size(), length + tail.size());
  EXPECT_EQ(std::string(got.begin() + length, got.end()), tail);
  EXPECT_RECORD(handedoff(n.prm, n.doors[0], "A"),
                std::vector<uint8_t>(got.begin(), got.begin() + length));
}

// The node of /N starts with none of the exit files its earlier runs left, so
// a launcher needs no rm between runs; other nodes' stay.
TEST(Startup, ANodeRunRemovesItsOldExitFilesFirst) {
  node n;
  n.write();
  for (const char* old : {"txexit2.B", "TXEXIT2.C", "txexit2.$$2", "txexit1.B", "txexit20.B"})
    n.dir.write(old, "old");
  n.run({"/Pnode.prm", "/N2", "/Sa"});
  EXPECT_EQ(e2e::exitfiles(n.dir.path()),
            (std::vector<std::string>{"txexit1.B", "txexit2.A", "txexit20.B"}));
  EXPECT_FALSE(e2e::exists(n.dir.file("TXEXIT2.C")));
}

}  // namespace

namespace {

// A remote caller on COM1, whose port is this [ports] line; the node logs.
e2e::runresult runonport(node& n, const std::string& port, int stdinfd = -1) {
  n.prm.i16(p::comport, 0).text(p::logfile, 60, "node.log");
  n.write();
  e2e::runoptions o;
  o.cwd = n.dir.path();
  o.args = {"/Pnode.prm"};
  o.ini = "[ports]\n0 = " + port + "\n";
  o.stdinfd = stdinfd;
  e2e::runresult r = e2e::run("tavernix", o);
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  return r;
}

TEST(Startup, NoFossilForThePort) {
  node n;
  const e2e::runresult r = runonport(n, "socket 99");  // nothing open there
  e2e::image rec(length);
  rec.bytes = n.exitfile("txexit1.$$3");
  EXPECT_EQ(rec.geti16(x::fatalcode), 3);
  EXPECT_EQ(rec.gettext(x::fatalmsg, 60),
            e2e::image(60).text(0, 60, "No fossil detected... Please load a fossil !").str());
  EXPECT_EQ(rec.geti16(x::overwrite), -1);  // still on: the driver never answered
  // Shown on the sysop's console whatever the display switch says.
  EXPECT_NE(r.err.find("No fossil detected... Please load a fossil !\r\n"), std::string::npos)
      << r.err;
}

// Beside the fixed message, the port's line and the system's reason, on
// standard error and in the log.
TEST(Startup, APortThatCannotBeOpenedSaysWhy) {
  const int taken = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&a), len), 0);
  ASSERT_EQ(::listen(taken, 1), 0);
  ASSERT_EQ(::getsockname(taken, reinterpret_cast<sockaddr*>(&a), &len), 0);
  const std::string inuse = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  const struct {
    std::string port, why;
  } cases[] = {
      {"serial /dev/tx-no-such-tty nocarrier",
       "cannot open /dev/tx-no-such-tty: No such file or directory"},
      {"serial /dev/null", "/dev/null is not a serial line (not a terminal)"},
      {"listen " + inuse, "cannot listen on " + inuse + ": Address already in use"},
  };
  for (const auto& c : cases) {
    node n;
    const e2e::runresult r = runonport(n, c.port);
    n.exitfile("txexit1.$$3");
    const std::string line = "[ports] 0 = " + c.port + ": " + c.why;
    EXPECT_NE(r.err.find("Please load a fossil !\r\n" + line + "\r\n"), std::string::npos) << r.err;
    EXPECT_NE(e2e::readfile(n.dir.file("node.log")).find(line), std::string::npos);
  }
  ::close(taken);
}

// A socket with no caller on it (WWIV leaves its listening socket on
// descriptor 3) is refused as a descriptor that is no socket is.
TEST(Startup, ASocketWithoutACallerIsNoFossil) {
  const int listening = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(listening, 1), 0);
  const int unconnected = ::socket(AF_INET, SOCK_STREAM, 0);
  for (int fd : {listening, unconnected}) {
    node n;
    const e2e::runresult r = runonport(n, "socket 0", fd);
    n.exitfile("txexit1.$$3");
    const std::string line = "[ports] 0 = socket 0: descriptor 0 is not a connected socket";
    EXPECT_NE(r.err.find("Please load a fossil !\r\n" + line + "\r\n"), std::string::npos) << r.err;
    EXPECT_NE(e2e::readfile(n.dir.file("node.log")).find(line), std::string::npos);
  }
  ::close(listening);
  ::close(unconnected);
}

TEST(Startup, RemoteCallerWithoutTimeIsSentBack) {
  node n;
  n.prm.i16(p::comport, 0).text(p::logfile, 60, "node.log");
  n.write();
  e2e::socketcaller caller(3);
  e2e::runoptions o;
  o.cwd = n.dir.path();
  o.args = {"/Pnode.prm"};
  o.ini = "[ports]\n0 = socket 3\n";
  o.caller = &caller;
  o.faketime = kFixedTime;
  e2e::child c("tavernix", o);
  std::string got;
  caller.receiveuntil("Test Node BBS\r\n", got);
  EXPECT_TRUE(e2e::endednormally(c.wait()));
  EXPECT_EQ(got, "Bzzzzzzzzt!  Your Time is UP ! \r\nReturning you to Test Node BBS\r\n");
  e2e::image rec(length);
  rec.bytes = n.exitfile("txexit1.$$4");
  EXPECT_EQ(rec.geti16(x::fatalcode), 4);
  EXPECT_EQ(rec.geti16(x::overwrite), 0);
  EXPECT_EQ(rec.gettext(x::firstname, 36), std::string(36, ' '));
  const std::string stamp = "05 Jul 24 14:22:09 ";
  EXPECT_EQ(e2e::readfile(n.dir.file("node.log")),
            "\r\n" + stamp + "Tavernix V 1.00 [1] [0] \r\n" + stamp +
                "Returning to BBS - Time Expired.\r\n" + stamp +
                " Error. => User time expired in module Writing to screen\r\n");
}

}  // namespace

namespace {

// A run with the sysop's terminal on standard input and output: the
// program's screen is drawn there and its last picture printed at the end.
e2e::runoptions onterminal(node& n, e2e::terminal& t, std::vector<std::string> args) {
  n.write();
  e2e::runoptions o;
  o.cwd = n.dir.path();
  o.args = std::move(args);
  o.stdinfd = t.slave();
  o.stdoutfd = t.slave();
  o.env = {{"TERM", "xterm"}};
  return o;
}

// The last picture's form of rows: LF after each.
std::string picturerows(const std::vector<std::string>& rows) { return e2e::textlines(rows, "\n"); }

// Each step of a one-shot start-up announces itself on the local screen.
TEST(StartupScreen, OneShotStartUpShowsEachStep) {
  node n;
  n.prm.text(p::debugfile, 60, "node.dbg");
  n.doors = {e2e::door("A", "a", 17), e2e::door("B", "b", 17)};
  e2e::terminal t;
  e2e::runresult r = e2e::run("tavernix", onterminal(n, t, {"/pnode.prm", "-sb"}));
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  EXPECT_EQ(e2e::lastpicture(t.shown()),
            picturerows({"      Reading Command Line ...  /PNODE.PRM -SB",
                         "    One-Shot mode selected ...  Selection => B",
                         "        Reading Param File ...  NODE.PRM",
                         "  Reading Games Param File ...  node.gam  =>  2 games",
                         "       Debug Mode detected ...  Writing to node.dbg", ""}));
  n.exitfile("txexit1.B");
}

// A fatal error before the parameter file is read still reaches the sysop.
TEST(StartupScreen, FatalErrorOnTheCommandLine) {
  node n;
  e2e::terminal t;
  e2e::runresult r = e2e::run("tavernix", onterminal(n, t, {"/Pgone.prm"}));
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  EXPECT_EQ(e2e::lastpicture(t.shown()),
            picturerows({"      Reading Command Line ...  /PGONE.PRM", "",
                         "Fatal Error '8' => GONE.PRM not found", ""}));
}

// The driver check, the time-up messages and the fatal error on the screen:
// once the driver answered, the display switch alone decides what the sysop
// sees. The caller gets only the two messages meant for him.
TEST(StartupScreen, RemoteCallerWithoutTimeOnTheSysopsScreen) {
  const std::vector<std::string> startlines = {
      "      Reading Command Line ...  /PNODE.PRM", "        Reading Param File ...  NODE.PRM",
      "  Reading Games Param File ...  node.gam  =>  1 games",
      "          Check for Fossil ...  OK! Rev 5"};
  std::vector<std::string> snoopon = startlines;
  for (const char* l :
       {"", "", "", "", "Bzzzzzzzzt!  Your Time is UP !", "Returning you to Test Node BBS", "",
        "Fatal Error '4' => User time expired", ""})
    snoopon.push_back(l);
  std::vector<std::string> snoopoff = startlines;
  snoopoff.push_back("");
  struct tc {
    int snoop;
    std::vector<std::string> picture;
  } cases[] = {{-1, snoopon}, {0, snoopoff}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.snoop);
    node n;
    n.prm.i16(p::comport, 0).i16(p::snoop, k.snoop);
    e2e::terminal t;
    e2e::socketcaller caller(3);
    e2e::runoptions o = onterminal(n, t, {"/Pnode.prm"});
    o.ini = "[ports]\n0 = socket 3 raw\n";
    o.caller = &caller;
    e2e::child c("tavernix", o);
    std::string got;
    caller.receiveuntil("Test Node BBS\r\n", got);
    EXPECT_TRUE(e2e::endednormally(c.wait()));
    EXPECT_EQ(got, "Bzzzzzzzzt!  Your Time is UP ! \r\nReturning you to Test Node BBS\r\n");
    EXPECT_EQ(e2e::lastpicture(t.shown()), picturerows(k.picture));
    n.exitfile("txexit1.$$4");
  }
}

// No driver: the message once through the screen and once straight on the
// console.
TEST(StartupScreen, NoFossilShowsTheMessageTwice) {
  node n;
  n.prm.i16(p::comport, 0);
  e2e::terminal t;
  e2e::runoptions o = onterminal(n, t, {"/Pnode.prm"});
  o.ini = "[ports]\n0 = socket 99\n";
  e2e::runresult r = e2e::run("tavernix", o);
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  EXPECT_EQ(e2e::lastpicture(t.shown()),
            picturerows({"      Reading Command Line ...  /PNODE.PRM",
                         "        Reading Param File ...  NODE.PRM",
                         "  Reading Games Param File ...  node.gam  =>  1 games",
                         "          Check for Fossil ...",
                         "Fatal Error '3' => No fossil detected... Please load a fossil !",
                         "No fossil detected... Please load a fossil !",
                         "[ports] 0 = socket 99: descriptor 99: Bad file descriptor", ""}));
  n.exitfile("txexit1.$$3");
}

}  // namespace

namespace {

// An Opus LastUser record (1083 bytes): John Smith at 2400 bit/s on COM1,
// whose time ends at 14:30 on the 5th.
e2e::image opususer() {
  e2e::image r(1083);
  r.text(0, 36, "John Smith")
      .raw(138, std::string(1, '\x50'))  // privilege Normal
      .raw(139, std::string(1, '\x05'))
      .raw(172, std::string(1, '\x50'))  // 80 columns
      .i16(1024, 2400)
      .i16(1026, 0)
      .i16(1042, 30)
      .i16(1044, 14)
      .i16(1046, 5)
      .text(1058, 25, "Fri Jul 05 13:02:11 2024");
  return r;
}

// "L" makes John a local caller; 8 minutes left less 13 kept for the BBS is
// -5, which a local caller does not mind: he reaches the menu with 60 and
// takes them to the door. The start line still logs what the reader found.
// The node's port 0 is standard I/O, but the session is local: the screen
// and keyboard on the terminal are the sysop's.
TEST(Startup, LocalCallerWithMinutesBelowZeroGetsAnHour) {
  node n;
  n.prm.i16(p::bbstype, 1).i16(p::comport, 0).i32(p::mintime, 13).text(p::logfile, 60, "node.log");
  n.dir.write("lastus01.dat", opususer().bytes);
  e2e::terminal t;
  e2e::runoptions o = onterminal(n, t, {"/Pnode.prm", "/L"});
  o.faketime = "@2024-07-05 14:22:09";
  e2e::child c("tavernix", o);
  // Type the selection at the local keyboard until the door is handed off
  // (keys typed before the prompt waits are dropped with the type-ahead).
  for (int i = 0; i < 200 && !e2e::exists(n.dir.file("txexit1.A")); ++i) {
    if (i % 10 == 0) t.type("a\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(e2e::endednormally(c.wait()));
  e2e::image rec(length);
  rec.bytes = n.exitfile("txexit1.A");
  EXPECT_EQ(rec.geti16(x::timeleft), 60);
  EXPECT_EQ(rec.geti16(x::localcaller), -1);
  EXPECT_EQ(rec.geti16(x::tavernix + p::comport), 255);
  const std::string log = e2e::readfile(n.dir.file("node.log"));
  EXPECT_NE(log.find(" Tavernix V 1.00 [1] [-5] John Smith\r\n"), std::string::npos) << log;
  // The selection as typed; only the exit file's name is upper case.
  EXPECT_NE(log.find(" Sel: a [None ] [60] [TTY] [Normal] [L=2400 C=2400]\r\n"), std::string::npos)
      << log;
}

}  // namespace

namespace {

// The parameter file says local, but the Opus record names port 0 for this
// caller, and port 0 is standard I/O: the terminal is the caller's line, so
// the sysop's screen must not be drawn on it.
TEST(Startup, CallerOnStandardIoByTheOpusRecordGetsNoLocalScreen) {
  node n;
  n.prm.i16(p::bbstype, 1).i16(p::comport, 255).i32(p::mintime, 0);
  n.dir.write("lastus01.dat", opususer().bytes);
  e2e::terminal t;
  e2e::runoptions o = onterminal(n, t, {"/Pnode.prm"});
  o.ini = "[ports]\n0 = stdio\n";
  o.faketime = "@2024-07-05 14:22:09";
  e2e::child c("tavernix", o);
  ASSERT_TRUE(t.waitfor("Your Selection ?")) << t.shown();
  t.type("a\r");
  EXPECT_TRUE(e2e::endednormally(c.wait()));
  n.exitfile("txexit1.A");
  t.waitfor("Loading Door A name");  // its last output may still be on the way
  const std::string seen = t.shown();
  EXPECT_NE(seen.find("\f\r\nTavernix V 1.00 10th Jul 91"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Loading Door A name"), std::string::npos) << seen;
  // Nothing of the sysop's side: no full-screen drawing, no start-up lines.
  EXPECT_EQ(seen.find("\x1b[?1049h"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("Reading Param File"), std::string::npos) << seen;
}

}  // namespace

namespace {

// The loading line is CR, the message and blanks up to the caller's width;
// a message that leaves fewer than two columns free raises the width to 75,
// which the exit file keeps. The caller here has 40 columns.
TEST(Startup, LoadingMessageAndTheCallersWidth) {
  struct tc {
    std::size_t length;
    int width;
  } cases[] = {{38, 40}, {39, 75}, {60, 75}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.length);
    const std::string text(k.length, 'L');
    node n;
    n.prm.i16(p::bbstype, 1).i16(p::comport, 0).i32(p::mintime, 0);
    n.dir.write("lastus01.dat", opususer().raw(172, std::string(1, '\x28')).bytes);
    // Blanks around the message are not part of it.
    const std::string field = (k.length < 60 ? " " : "") + text;
    n.doors = {e2e::door("A", "Door A name", 17).text(g::loading, 60, field)};
    n.write();
    e2e::socketcaller caller(3);
    e2e::runoptions o;
    o.cwd = n.dir.path();
    o.args = {"/Pnode.prm"};
    o.ini = "[ports]\n0 = socket 3 raw\n";
    o.caller = &caller;
    o.faketime = "@2024-07-05 14:22:09";
    e2e::child c("tavernix", o);
    std::string got;
    EXPECT_TRUE(caller.receiveuntil("Your Selection ?", got)) << got;
    caller.send("a\r");
    const std::string line = "\r" + text + std::string(k.width - k.length, ' ') + "\r\n";
    EXPECT_TRUE(caller.receiveuntil(line, got)) << got;
    EXPECT_TRUE(e2e::endednormally(c.wait()));
    e2e::image rec(length);
    rec.bytes = n.exitfile("txexit1.A");
    EXPECT_EQ(rec.geti16(x::scrwidth), k.width);
  }
}

}  // namespace
