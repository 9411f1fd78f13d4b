/*
 * Runs filenametest over names that pass and names that break a rule, and compares the -1 or 0 it
 * returns.
 */
#include "tavercfg/filename.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNameTest, DosRules) {
  // The names of 64 and 65 characters sit on both sides of the length limit, and \xE9 passes only
  // because the character is tested unsigned, as 233 rather than a negative number below 33.
  const std::pair<std::string, int> cases[] = {
      {"tavernix.prm", -1},
      {"NODE1.PRM", -1},
      {"z:\\opus\\x.log", -1},
      {"Z:\\opus\\x.log", -1},
      {"c:x", -1},
      {"\\opus\\log", -1},
      {"name\xE9.prm", -1},
      {"", 0},
      {std::string(65, 'a'), 0},
      {std::string(64, 'a'), -1},
      {"a.b.c", 0},
      {"dir.d\\x.log", 0},
      {"c:\\opus\\", 0},
      {"c:", 0},
      {".prm", 0},
      {"a\\.b", 0},
      {"c:.b", 0},
      {"a\\\\b", 0},
      {"1:\\x", 0},
      {"ab:c", 0},
      {"a b", 0},
      {"a\"b", 0},
      {"a/b", 0},
      {"a[b]", 0},
      {"a*", 0},
      {"a?", 0},
      {"a|b", 0},
      {"a<b", 0},
      {"a+b", 0},
      {"a=b", 0},
      {"a;b", 0},
      {"a,b", 0},
      {std::string("a\tb"), 0},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(filenametest(name), want) << name;
}

}  // namespace
