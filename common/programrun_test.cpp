/*
 * Ends a runprogram body through endprogram, with and without a live unwindguard, and tells from a
 * marker's destructor whether the stack was unwound.
 */
#include "common/programrun.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

bool unwound = false;

struct marker {
  ~marker() {
    unwound = true;
    // A death test runs in a child process, whose flag the parent cannot see; its standard error
    // can be matched.
    std::fputs("unwound\n", stderr);
  }
};

void endwithguard(std::string_view) {
  const unwindguard guard;
  const marker m;
  endprogram();
}

void endwithoutguard(std::string_view) {
  const marker m;
  std::fputs("ending\n", stderr);
  endprogram();
}

char name[] = "test";
char* args[] = {name, nullptr};

}  // namespace

TEST(ProgramRun, EndUnwindsWhileAGuardLives) {
  unwound = false;
  EXPECT_EQ(runprogram(1, args, endwithguard), 0);
  EXPECT_TRUE(unwound);
  // Outside the run every end throws.
  EXPECT_THROW(endprogram(), programend);
}

TEST(ProgramRunDeathTest, EndExitsAtOnceWithoutAGuard) {
  EXPECT_EXIT(runprogram(1, args, endwithoutguard), ::testing::ExitedWithCode(0), "^ending\n$");
}
