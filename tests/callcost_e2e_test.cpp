// What a call costs the machine, counted from the system calls of a real run
// under strace: how often a directory is listed, and how many sends a long
// menu takes. Bounds are generous: they catch a cost that grows with the
// files beside the node or with the lines of the menu, not a call more.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e_support.h"

namespace {

namespace p = e2e::prm;

const char kStart[] = "@1991-12-31 23:30:00";

bool canstrace() {
  static const bool ok = std::system("strace -o /dev/null true >/dev/null 2>&1") == 0;
  return ok;
}

// A node whose caller picks door A at the prompt; the run is traced into
// trace.txt beside the node.
struct tracednode {
  e2e::scratchdir dir;
  e2e::socketcaller caller;
  std::unique_ptr<e2e::child> program;
  std::string trace;

  explicit tracednode(const std::string& menu) : trace(dir.file("trace/trace.txt")) {
    dir.mkdir("trace");
    dir.mkdir("doors/arena");
    e2e::image prm = e2e::nodeprm();
    prm.i16(p::bbstype, 1).i16(p::comport, 0).text(p::logfile, 60, "node.log");
    dir.write("node.prm", prm.bytes);
    dir.write("node.gam",
              e2e::gamesfile(
                  {e2e::door("A", "The Arena", 16).text(e2e::gam::path, 60, "DOORS\\ARENA\\")}));
    dir.write("lastus01.dat", e2e::opuscaller().bytes);
    dir.write("menu.asc", menu);
    dir.write("node.log", "");  // the node has had callers before
  }
  void start() {
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = {"-f",
              "-qq",
              "-e",
              "trace=openat,getdents64,sendto,write",
              "-o",
              trace,
              e2e::binary("tavernix"),
              "/Pnode.prm"};
    o.ini = "[ports]\n0 = socket 3 raw\n";
    o.faketime = kStart;
    o.caller = &caller;
    o.timeoutms = 30000;
    program = std::make_unique<e2e::child>("/usr/bin/strace", o);
  }
  void pick() {
    std::string got;
    ASSERT_TRUE(caller.receiveuntil("Your Selection ?", got)) << got.substr(0, 200);
    caller.send("A\r");
    caller.receive(300, 10000);
    const e2e::runresult r = program->wait();
    EXPECT_TRUE(e2e::endednormally(r)) << r.err;
    EXPECT_TRUE(e2e::exists(dir.file("txexit1.A")));
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::string text = e2e::readfile(trace), line;
    for (char c : text) {
      if (c != '\n') {
        line += c;
        continue;
      }
      out.push_back(line);
      line.clear();
    }
    return out;
  }
};

// The directories a run read entries of, and how often: an open of a
// directory followed by reading its entries is one listing.
std::map<std::string, int> listings(const std::vector<std::string>& trace) {
  std::map<std::string, int> count;
  std::map<std::string, std::string> opened;  // descriptor -> directory not yet read
  for (const std::string& l : trace) {
    const auto eq = l.rfind(" = ");
    if (eq == std::string::npos) continue;
    const std::string result = l.substr(eq + 3, l.find(' ', eq + 3) - eq - 3);
    if (l.find("openat(") != std::string::npos && l.find("O_DIRECTORY") != std::string::npos) {
      const auto open = l.find('"'), close = l.find('"', open + 1);
      if (open != std::string::npos && close != std::string::npos)
        opened[result] = l.substr(open + 1, close - open - 1);
      continue;
    }
    const auto at = l.find("getdents64(");
    if (at == std::string::npos) continue;
    const std::string fd = l.substr(at + 11, l.find(',', at) - at - 11);
    const auto it = opened.find(fd);
    if (it == opened.end()) continue;
    ++count[it->second];
    opened.erase(it);
  }
  return count;
}

TEST(CallCost, AMenuCallListsEachDirectoryOnceBesideFiveHundredOthers) {
  if (!canstrace()) GTEST_SKIP() << "strace cannot trace here";
  tracednode n("(A) The Arena\r\n");
  // Other nodes' locks and exit files, and what the BBS keeps there.
  for (int i = 1; i <= 500; ++i)
    n.dir.write(i % 2 ? "node" + std::to_string(i) + ".lock" : "txexit" + std::to_string(i) + ".B",
                "");
  n.start();
  ASSERT_NO_FATAL_FAILURE(n.pick());
  const std::map<std::string, int> listed = listings(n.lines());
  int total = 0;
  for (const auto& [dir, times] : listed) {
    EXPECT_LE(times, 1) << dir << " listed " << times << " times";
    total += times;
  }
  EXPECT_LE(total, 6);
}

// Other nodes come and go in the node's directory all through the call: the
// run looks up the files it found once without listing the directory again;
// only a name it had nowhere (the exit file to be made) looks at the changed
// directory once more.
TEST(CallCost, OtherNodesAtWorkCostAtMostOneListingMore) {
  if (!canstrace()) GTEST_SKIP() << "strace cannot trace here";
  tracednode n("(A) The Arena\r\n");
  for (int i = 1; i <= 500; ++i) n.dir.write("node" + std::to_string(i) + ".lock", "");
  std::atomic<bool> done{false};
  std::thread others([&] {
    for (int i = 0; !done; i = (i + 1) % 100) {
      const std::string name = n.dir.file("txexit" + std::to_string(i + 2) + ".A");
      n.dir.write("txexit" + std::to_string(i + 2) + ".A", "");
      std::remove(name.c_str());
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  n.start();
  n.pick();
  done = true;
  others.join();
  const std::map<std::string, int> listed = listings(n.lines());
  for (const auto& [dir, times] : listed) EXPECT_LE(times, 2) << dir << " listed " << times;
}

// A menu of 1 MB, line by line, reaches the caller in a few large sends.
TEST(CallCost, AOneMegabyteMenuLeavesInFewSends) {
  if (!canstrace()) GTEST_SKIP() << "strace cannot trace here";
  std::string menu;
  while (menu.size() < (1u << 20)) menu += std::string(78, 'x') + "\r\n";
  tracednode n(menu);
  n.start();
  std::string got;
  ASSERT_TRUE(n.caller.receiveuntil("Your Selection ?", got, 20000));
  EXPECT_NE(got.find(menu), std::string::npos);
  n.caller.send("A\r");
  n.caller.receive(300, 10000);
  EXPECT_TRUE(e2e::endednormally(n.program->wait()));
  int sends = 0;  // the whole call's, the echo and the hand-off included
  for (const std::string& l : n.lines())
    if (l.find("sendto(3,") != std::string::npos || l.find("write(3,") != std::string::npos)
      ++sends;
  EXPECT_LE(sends, 64);
}

}  // namespace
