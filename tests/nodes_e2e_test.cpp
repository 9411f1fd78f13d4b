// The node of a run: /N wins over the caller file's node and the parameter
// file's task, and names the per-node paths (%N) of the parameter and games
// files, the exit file, the drop files, the log's marks and the debug copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e_support.h"

namespace {

namespace x = e2e::exitrec;
namespace p = e2e::prm;
namespace g = e2e::gam;

TEST(Nodes, NodeSwitchNamesEveryFileOfTheRun) {
  e2e::scratchdir dir;
  e2e::image prm = e2e::nodeprm();
  prm.i16(p::bbstype, 5)
      .i16(p::task, 1)
      .text(p::syspath, 60, "bbs\\n%N\\")
      .text(p::logfile, 60, "node%N.log")
      .text(p::debugfile, 60, "node%N.dbg");
  dir.write("node.prm", prm.bytes);
  e2e::image door = e2e::door("A", "Door A", 1);  // DORINFO<node>.DEF
  door.text(g::path, 60, "drop\\n%N\\");
  dir.write("node.gam", e2e::gamesfile({door}));
  dir.mkdir("drop");
  // A caller of node 3 by the caller file, in node 7's directory.
  dir.write("bbs/n7/door32.sys", e2e::textlines({"0", "0", "0", "Some BBS", "1", "John Smith",
                                                 "John", "10", "45", "1", "3"}));
  e2e::runoptions o;
  o.cwd = dir.path();
  o.args = {"/Pnode.prm", "/N7", "/SA"};
  const e2e::runresult r = e2e::run("tavernix", o);
  ASSERT_TRUE(e2e::endednormally(r)) << r.err;

  EXPECT_EQ(e2e::exitfiles(dir.path()), std::vector<std::string>{"txexit7.A"});
  const e2e::image rec = e2e::exitrecord(dir.file("txexit7.A"));
  EXPECT_EQ(rec.geti16(x::tavernix + p::task), 7);
  EXPECT_EQ(rec.gettext(x::tavernix + p::syspath, 60),
            e2e::image(60).text(0, 60, "bbs\\n7\\").str());
  EXPECT_EQ(rec.gettext(x::game + g::path, 60), e2e::image(60).text(0, 60, "drop\\n7\\").str());
  EXPECT_EQ(e2e::filemode(dir.file("drop/n7")), 0700);
  const std::string dorinfo = e2e::readfile(dir.file("drop/n7/DORINFO7.DEF"));
  EXPECT_NE(dorinfo.find("John\r\nSmith\r\n"), std::string::npos) << dorinfo;
  EXPECT_TRUE(e2e::exists(dir.file("dorparm7.dat")));
  const std::string log = e2e::readfile(dir.file("node7.log"));
  EXPECT_NE(log.find("Tavernix V 1.00 [7] ["), std::string::npos) << log;
  // The debug file takes the node as the log file does: two nodes, two files.
  EXPECT_NE(e2e::readfile(dir.file("node7.dbg")).find("Reading DOOR32.SYS"), std::string::npos);
  EXPECT_FALSE(e2e::exists(dir.file("node%N.dbg")));
}

// A log or debug path that the node makes longer than the field's 60
// characters is the error that names it, before anything is handed off.
TEST(Nodes, ALogPathTooLongWithTheNodeIsAnError) {
  for (const std::size_t field : {p::logfile, p::debugfile}) {
    SCOPED_TRACE(field);
    e2e::scratchdir dir;
    e2e::image prm = e2e::nodeprm();
    const std::string path = std::string(54, 'l') + "%N.log";  // 60, and 61 for node 100
    prm.i16(p::bbstype, 0).text(field, 60, path);
    dir.write("node.prm", prm.bytes);
    dir.write("node.gam", e2e::gamesfile({e2e::door("A", "Door A", 17)}));
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = {"/Pnode.prm", "/N100", "/SA"};
    const e2e::runresult r = e2e::run("tavernix", o);
    ASSERT_TRUE(e2e::endednormally(r)) << r.err;
    EXPECT_TRUE(e2e::exitfiles(dir.path()).empty());  // the program's own error ending
    const std::string why = std::string(field == p::logfile ? "log" : "debug") + " file " +
                            std::string(54, 'l') + "100.log is longer than 60 characters";
    EXPECT_NE((r.err + r.out).find(why), std::string::npos) << r.err << r.out;
  }
}

}  // namespace
