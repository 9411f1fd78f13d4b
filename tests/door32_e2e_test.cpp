// A DOOR32.SYS caller through the real program: the telnet caller's socket
// named in the file carries the whole call with no [ports] line, a handle
// that is no socket leaves him on standard input and output, and the
// DOOR32.SYS written for the door names the connection he is on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e_support.h"

namespace {

namespace p = e2e::prm;

// Node 1 of a BBS that hands its doors DOOR32.SYS; door A writes one too.
struct node {
  e2e::scratchdir dir;
  e2e::image prm = e2e::nodeprm();

  node() {
    prm.i16(p::bbstype, 5)
        .i16(p::comport, 0)
        .text(p::prompt, 60, "Choose: ")
        .text(p::asciifile, 60, "menu.asc")
        .i32(p::mintime, 0);
    dir.write("menu.asc", "(A) Arena\r\n");
    dir.write("node.gam", e2e::gamesfile({e2e::door("A", "Arena", 18)}));
  }
  e2e::runoptions options(const std::string& handle, const std::string& type = "2") {
    dir.write("node.prm", prm.bytes);
    dir.write("DOOR32.SYS", e2e::textlines({type, handle, "38400", "Some BBS 1.0", "7",
                                            "John Smith", "Johnny", "100", "45", "1", "1"}));
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = {"/Pnode.prm"};
    o.timeoutms = 20000;
    // The minutes left count from the file's time stamp by the clock's
    // minutes: a run that began at a real minute's end would lose one.
    o.faketime = "@2026-03-12 14:10:30";
    return o;
  }
  // What the door finds: DOOR32.SYS rewritten by the hand-off.
  std::string door32() const { return e2e::readfile(dir.file("DOOR32.SYS")); }
  std::vector<std::string> exitfiles() const { return e2e::exitfiles(dir.path()); }
};

std::string written(const std::string& type, const std::string& handle) {
  return e2e::textlines(
      {type, handle, "38400", "Tavernix 1.00", "1", "John Smith", "John", "100", "45", "1", "1"});
}

TEST(Door32Caller, WholeCallOnTheInheritedSocket) {
  node n;
  e2e::socketcaller caller(3);
  e2e::runoptions o = n.options("3");  // no ini: no [ports] line at all
  o.caller = &caller;
  e2e::child program("tavernix", o);
  std::string got;
  ASSERT_TRUE(caller.receiveuntil("Choose:", got)) << got;
  EXPECT_NE(got.find("(A) Arena"), std::string::npos) << got;
  caller.send("a\r");
  // The echo came over the socket, after the prompt and its input colour
  // (which may arrive before or after the prompt was seen).
  ASSERT_TRUE(caller.receiveuntil("Loading Arena", got)) << got;
  std::size_t at = got.find("Choose:") + 7;
  while (got.compare(at, 2, "\x1b[") == 0) at = got.find('m', at) + 1;
  EXPECT_EQ(got.substr(at, 2), "a\r") << got;
  const e2e::runresult r = program.wait();
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  EXPECT_EQ(r.out, "");  // nothing went to standard output
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.A"});
  EXPECT_EQ(n.door32(), written("2", "3"));  // the socket stays the door's
}

// The socket the file names was reset by the caller's client after the BBS
// wrote it: a lost carrier, not a line that is no socket.
TEST(Door32Caller, AHandleWhoseCallerHungUpIsFatalTwo) {
  node n;
  e2e::expectlostcarrierbeforetherun(n.options("0"), n.dir.path());
}

// Handle -1 (a package running the door on a pseudo-terminal), a live
// socket the sysop's [ports] line overrides, and comm type 0 with handle -1
// (a package running the door on standard I/O) under a [ports] line: the
// caller is on standard I/O.
TEST(Door32Caller, OtherwiseTheCallerIsOnStandardIo) {
  struct row {
    const char* what;
    const char* type;
    const char* handle;
    const char* ini;
  } rows[] = {{"handle -1", "2", "-1", ""},
              {"[ports] wins", "2", "3", "[ports]\n0 = stdio\n"},
              {"[ports] wins over comm type 0", "0", "-1", "[ports]\n0 = stdio\n"}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    node n;
    e2e::socketcaller idle(3);  // open, and never used
    e2e::runoptions o = n.options(r.handle, r.type);
    o.ini = r.ini;
    o.caller = &idle;
    const e2e::stdiocall c = e2e::runstdiocaller("tavernix", o, "Choose:", "a\r");
    EXPECT_TRUE(e2e::endednormally(c.result)) << c.result.err;
    EXPECT_NE(c.seen.find("a\r", c.seen.find("Choose:")), std::string::npos) << c.seen;  // echo
    EXPECT_EQ(idle.receive(100, 500), "");
    EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.A"});
    EXPECT_EQ(n.door32(), written("1", "0"));
  }
}

// "socket door32 raw": the socket DOOR32.SYS names, whichever descriptor it
// is this call, with the line's own options; byte 0FFh goes out once, for a
// host whose relay speaks telnet itself.
TEST(Door32Caller, APortsLineTakesTheHandleWithoutNamingIt) {
  for (int fd : {4, 5}) {
    SCOPED_TRACE(fd);
    node n;
    n.dir.write("menu.asc", "(A) Arena \xFF\r\n");
    e2e::socketcaller caller(fd);
    e2e::runoptions o = n.options(std::to_string(fd));
    o.ini = "[ports]\n0 = socket door32 raw\n";
    o.caller = &caller;
    e2e::child program("tavernix", o);
    std::string got;
    ASSERT_TRUE(caller.receiveuntil("Choose:", got)) << got;
    EXPECT_NE(got.find("(A) Arena \xFF\r\n"), std::string::npos) << got;
    EXPECT_EQ(got.find("\xFF\xFF"), std::string::npos) << got;
    caller.send("a\r");
    const e2e::runresult r = program.wait();
    EXPECT_TRUE(e2e::endednormally(r)) << r.err;
    EXPECT_EQ(r.err.find("tavernix.ini"), std::string::npos) << r.err;  // no bad line
    EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.A"});
    EXPECT_EQ(n.door32(), written("2", std::to_string(fd)));
  }
}

// "socket door32" with no socket in DOOR32.SYS is fatal 3, saying why.
TEST(Door32Caller, APortsLineForTheHandleWithNoSocketIsFatalThree) {
  node n;
  n.prm.text(p::logfile, 60, "node.log");
  e2e::runoptions o = n.options("-1");
  o.ini = "[ports]\n0 = socket door32\n";
  const e2e::runresult r = e2e::run("tavernix", o);
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.$$3"});
  const std::string log = e2e::readfile(n.dir.file("node.log"));
  EXPECT_NE((r.err + log).find("DOOR32.SYS named no socket"), std::string::npos) << r.err << log;
}

// A handle that is no socket under a [ports] line that names one: the caller
// is there, and the debug file says so.
TEST(Door32Caller, APortsLineServesAHandleThatIsNoSocket) {
  node n;
  n.prm.text(p::debugfile, 60, "node.dbg");
  e2e::socketcaller caller(3);
  e2e::runoptions o = n.options("-1");
  o.ini = "[ports]\n0 = socket 3\n";
  o.caller = &caller;
  e2e::child program("tavernix", o);
  std::string got;
  ASSERT_TRUE(caller.receiveuntil("Choose:", got)) << got;
  caller.send("a\r");
  const e2e::runresult r = program.wait();
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.A"});
  const std::string debug = e2e::readfile(n.dir.file("node.dbg"));
  EXPECT_NE(debug.find("DOOR32 handle -1 is no socket: caller on [ports] 0 = socket 3"),
            std::string::npos)
      << debug;
  EXPECT_EQ(debug.find("standard I/O"), std::string::npos) << debug;
}

// The caller's socket as standard output: taken as his line (some hosts do
// it on purpose), with a warning in the log unless [ports] names it.
TEST(Door32Caller, ASocketOnStandardOutputIsUsedWithAWarning) {
  struct row {
    const char* ini;
    bool warned;
  } rows[] = {{"", true}, {"[ports]\n0 = socket 1\n", false}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.ini);
    node n;
    n.prm.text(p::logfile, 60, "node.log");
    e2e::socketcaller caller(3);
    e2e::runoptions o = n.options("1");
    o.ini = r.ini;
    o.stdoutfd = caller.childend();
    o.args.push_back("/SA");
    const e2e::runresult res = e2e::run("tavernix", o);
    EXPECT_TRUE(e2e::endednormally(res)) << res.err;
    EXPECT_EQ(n.exitfiles(), std::vector<std::string>{"txexit1.A"});
    EXPECT_EQ(n.door32(), written("2", "1"));  // the socket stays the door's
    const std::string log = e2e::readfile(n.dir.file("node.log"));
    const std::string warning =
        "Warning: DOOR32.SYS handle 1 is standard output, taken as the caller's socket";
    EXPECT_EQ(log.find(warning) != std::string::npos, r.warned) << log;
  }
}

}  // namespace
