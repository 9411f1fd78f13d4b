// --help and --version of the programs: the text on standard output and
// nothing else done, in a node where any other run would leave files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e_support.h"

namespace {

struct node {
  e2e::scratchdir dir;
  node() {
    dir.write("tavernix.prm", e2e::nodeprm().bytes);
    dir.write("node.gam", e2e::gamesfile({e2e::door("A", "Arena", 17)}));
  }
  e2e::runresult run(const std::string& program, const std::vector<std::string>& args) {
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = args;
    e2e::runresult r = e2e::run(program, o);
    EXPECT_TRUE(e2e::endednormally(r)) << r.err;
    return r;
  }
};

TEST(ProgramInfo, HelpAndVersionPrintAndDoNothingElse) {
  for (const std::string program : {"tavernix", "tavercfg", "tx_parms"}) {
    node n;
    const e2e::runresult help = n.run(program, {"--help"});
    EXPECT_EQ(help.out.rfind("Usage: " + program + " ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("tavernix.ini"), std::string::npos) << help.out;
    EXPECT_EQ(n.run(program, {"--version"}).out, program + " (Tavernix) 1.00\n");
    EXPECT_EQ(e2e::listdir(n.dir.path()), (std::vector<std::string>{"node.gam", "tavernix.prm"}))
        << program;
  }
}

}  // namespace
