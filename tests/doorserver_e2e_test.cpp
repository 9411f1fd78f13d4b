// The door server through the real program: callers of other boards by
// rlogin ("[TAG]name" with the system's password), a caller straight from
// telnet through the logon, and the callers database that remembers them
// and their minutes across calls and nodes.
#include <gtest/gtest.h>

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
    dir.write("node.gam",
              e2e::gamesfile({e2e::door("A", "Arena", 18), e2e::door("Q", "Quit", 0)}));
  }
  e2e::runoptions options(int node, const std::string& when) const {
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = {"/Pnode.prm", "/N" + std::to_string(node)};
    o.ini = ini;
    o.timeoutms = 20000;
    o.faketime = when;
    return o;
  }
  e2e::runresult sysop(const std::vector<std::string>& args, const std::string& input = "") const {
    e2e::runoptions o;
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
    if (c == '\n') out.emplace_back();
    else if (c != '\r') out.back() += c;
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
  e2e::runoptions o = b.options(1, "@2026-03-12 14:10:30");
  o.caller = &caller;
  e2e::child program("tavernix", o);
  caller.send(handshake("Sesame42", "[TST]Alice", "ansi/38400"));
  std::string got;
  ASSERT_TRUE(caller.receiveuntil("Choose:", got)) << got;
  EXPECT_EQ(got[0], '\0');  // the handshake's answer comes first
  EXPECT_NE(got.find("(A) Arena"), std::string::npos);
  caller.send("a\r");
  const e2e::runresult r = program.wait();
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  EXPECT_EQ(b.exitfiles(), std::vector<std::string>{"txexit1.A"});
  const e2e::image rec = e2e::exitrecord(b.dir.file("txexit1.A"));
  EXPECT_EQ(rec.gettext(x::username, 36), std::string("Alice") + std::string(31, ' '));
  EXPECT_EQ(rec.geti16(x::privlevel), 10);
  const std::vector<std::string> d = lines(b.door32());
  ASSERT_GE(d.size(), 11u) << b.door32();
  EXPECT_EQ(d[5], "Alice");
  EXPECT_EQ(d[8], "60");
  const e2e::runresult list = b.sysop({"--callers"});
  EXPECT_NE(list.out.find("TST"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("Alice"), std::string::npos) << list.out;
}
}  // namespace
