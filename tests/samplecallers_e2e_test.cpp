// The sample caller files of docs/callers/, each read by the BBS type the
// README gives it and handed off in one-shot mode: the sample caller reaches
// the door's drop file and the exit file of the node the file names.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e_support.h"

namespace {

namespace p = e2e::prm;
namespace g = e2e::gam;
namespace x = e2e::exitrec;

TEST(SampleCallers, EachIsHandedOffAsItsBbsType) {
  struct row {
    const char* file;
    int bbstype;
  };
  for (const row& r : {row{"DOOR32.SYS", 5}, row{"DOOR.SYS", 6}, row{"DORINFO1.DEF", 7}}) {
    SCOPED_TRACE(r.file);
    e2e::scratchdir dir;
    e2e::image prm = e2e::nodeprm();
    prm.i16(p::bbstype, r.bbstype).text(p::syspath, 60, "BBS\\").i32(p::mintime, 0);
    dir.write("node.prm", prm.bytes);
    dir.write(std::string("bbs/") + r.file,
              e2e::readfile(e2e::sourcedir() + "/docs/callers/" + r.file));
    dir.write("node.gam",
              e2e::gamesfile({e2e::door("A", "The door", 16).text(g::path, 60, "DOORS\\")}));
    dir.mkdir("doors");
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = {"/Pnode.prm", "/SA"};
    const e2e::runresult run = e2e::run("tavernix", o);
    ASSERT_TRUE(e2e::endednormally(run)) << run.err;
    ASSERT_EQ(e2e::exitfiles(dir.path()), std::vector<std::string>{"txexit1.A"}) << run.out;

    const e2e::image exit = e2e::exitrecord(dir.file("txexit1.A"));
    EXPECT_EQ(exit.gettext(x::username, 36).substr(0, 9), "Dana Demo");
    EXPECT_GT(exit.geti16(x::timeleft), 0);
    // A local caller: the drop file says COM0 at no rate.
    const std::string drop = e2e::readfile(dir.file("doors/DOOR.SYS"));
    EXPECT_EQ(drop.substr(0, 10), "COM0:\r\n0\r\n") << drop;
    EXPECT_NE(drop.find("\r\nDana Demo\r\n"), std::string::npos) << drop;
  }
}

}  // namespace
