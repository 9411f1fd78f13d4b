// Typing mistakes in tavernix's "--" options: the usage on standard error,
// exit status 2, and no session (no exit file, nothing written where it ran).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e_support.h"

namespace {

// Each row runs in its own scratch directory, so a file left by one mistake cannot fail the next;
// EXPECT rather than ASSERT lets the remaining rows run after a failure.
TEST(LongOptions, MistakesGiveUsageAndNoSession) {
  const std::vector<std::vector<std::string>> mistakes = {
      {"--watch"},
      {"--nodes", "x"},
      {"--node"},
      {"--hlep"},
      {"--watch", "1", "2"},
      {"/N1", "--nodes"},
      {"--watch", "01"},
      {"--watch", "32768"},
      {"--watch", "x"},
      {"--help", "/SA"},
      {"--send", "1", std::string(159, 'x')},
      {"--send", "1"},
      {"--time", "1", "15"},
      {"--time", "1", "+0"},
      {"--time", "1", "+10000"},
      {"--nodes", "--board"},
      {"--version", "x"},
  };
  for (const auto& args : mistakes) {
    std::string shown;
    // Names the row in every failure message, since the loop gives no other trace of it.
    for (const auto& a : args) shown += a + " ";
    e2e::scratchdir dir;
    dir.write("tavernix.prm", e2e::nodeprm().bytes);
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = args;
    const e2e::runresult r = e2e::run("tavernix", o);
    EXPECT_TRUE(r.exited && r.status == 2) << shown << r.status << r.err;
    EXPECT_NE(r.err.find("Usage: tavernix"), std::string::npos) << shown << r.err;
    // Position 0, not just present: standard error has to open with the program's name, while the
    // usage may follow anywhere.
    EXPECT_EQ(r.err.find("tavernix: "), 0u) << shown << r.err;
    EXPECT_EQ(r.out, "") << shown;
    // Whole-list equality catches a removed parameter file as well as an added file.
    EXPECT_EQ(e2e::listdir(dir.path()), std::vector<std::string>{"tavernix.prm"}) << shown;
  }
}

}  // namespace
