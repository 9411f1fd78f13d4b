// The demo node that `./run demo` makes: its files load, its caller reads, and
// a one-shot hand-off to door A writes the 52-line DOOR.SYS and the exit file.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e_support.h"

namespace {

TEST(DemoNode, HandsTheDemoCallerToDoorA) {
  const std::string mkdemo = e2e::binary("mkdemo");
  if (!e2e::exists(mkdemo)) GTEST_SKIP() << "mkdemo is not built";
  e2e::scratchdir dir;
  e2e::runoptions make;
  make.cwd = dir.path();
  make.args = {dir.file("node")};
  const e2e::runresult made = e2e::run(mkdemo, make);
  ASSERT_TRUE(e2e::endednormally(made)) << made.err;

  e2e::runoptions o;
  o.cwd = dir.file("node");
  o.args = {"/Pdemo.prm", "/SA"};
  o.ini = "[ports]\n";
  const e2e::runresult r = e2e::run("tavernix", o);
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;

  ASSERT_TRUE(e2e::exists(dir.file("node/txexit1.A"))) << r.out << r.err;
  const std::string drop = e2e::readfile(dir.file("node/doors/lord/DOOR.SYS"));
  int lines = 0;
  for (std::size_t at = drop.find("\r\n"); at != std::string::npos; at = drop.find("\r\n", at + 2))
    ++lines;
  EXPECT_EQ(lines, 52);
  EXPECT_EQ(drop.rfind("COM0:\r\n0\r\n8\r\n1\r\n", 0), 0u) << drop;  // local, rate 0
  EXPECT_NE(drop.find("\r\nDana Demo\r\nSpringfield  USA\r\n"), std::string::npos) << drop;
  const std::string log = e2e::readfile(dir.file("node/demo.log"));
  EXPECT_NE(log.find("Sel: A [G'ric] [30] [ANSI] [Normal] [L=0 C=0]"), std::string::npos) << log;
}

}  // namespace
