// The directory test of the path fields with per-node paths: the directory a
// "%N" level stands in must exist, the per-node level itself need not.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/host/testscratch.h"
#include "tavercfg/checkdir.h"

namespace {

TEST(CheckDir, PerNodePathsNeedOnlyTheirParent) {
  platform::testscratch dir(true);
  ::mkdir("drop", 0755);
  ::mkdir("q%", 0755);
  struct tc {
    const char* path;
    int16_t want;
  } cases[] = {
      {"drop\\node%N\\", -1},
      {"drop\\n%n\\work\\", -1},
      {"%N\\", -1},
      {"missing\\node%N\\", 0},
      {"missing\\", 0},
      {"drop\\", -1},
      // The per-node level stands in q%, which must be there; %% is no node.
      {"q%%\\n%N\\", -1},
      {"drop\\q%%\\n%N\\", 0},
      {"q%%\\", -1},
  };
  for (const auto& c : cases) {
    std::string path = c.path;
    EXPECT_EQ(checkdir(path, kCheckTestOnly), c.want) << c.path;
  }
  struct stat st {};
  EXPECT_NE(::stat("missing", &st), 0);  // a test makes nothing
}

}  // namespace
