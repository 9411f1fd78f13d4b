/*
 * Checks how the runner's command line is split and how a sysop's keys become bytes for the door.
 * Each command line runs through the parser from a table; a refused one must give a reason, an
 * accepted one must match in its fields.
 */
#include "tavernix/runner/doorcommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavernix/runner/doorscreen.h"

namespace {

using words = std::vector<std::string>;

TEST(DoorCommand, ExitFileOptionsAndTheDoorsOwnWords) {
  // "--x" after "./lord" belongs to the door because the first plain word ends the options, while
  // "--odd" gets through only because "--" stands before it.
  struct tc {
    words in;
    bool ok;
    std::string dir, channel;
    words argv;
  } cases[] = {
      {{"txexit1.A", "./lord", "-d", "--x"}, true, "", "", {"./lord", "-d", "--x"}},
      {{"txexit1.A", "--dir", "/d", "--tcp", "--", "--odd"}, true, "/d", "--tcp", {"--odd"}},
      {{"txexit1.A"}, true, "", "", {}},
      {{"txexit1.A", "--"}, true, "", "", {}},
      {{}, false, "", "", {}},
      {{""}, false, "", "", {}},
      {{"txexit1.A", "--dir"}, false, "", "", {}},
      {{"txexit1.A", "--fast", "./lord"}, false, "", "", {}},
  };
  for (const tc& c : cases) {
    doorcommand cmd;
    std::string why;
    ASSERT_EQ(parsedoorcommand(c.in, cmd, why), c.ok) << (c.in.empty() ? "" : c.in.back());
    if (!c.ok) {
      EXPECT_FALSE(why.empty());
      continue;
    }
    EXPECT_EQ(cmd.exitfile, "txexit1.A");
    EXPECT_EQ(cmd.dir, c.dir);
    EXPECT_EQ(cmd.channel, c.channel);
    EXPECT_EQ(cmd.argv, c.argv);
  }
}

// A watcher's keys in BIOS form, as a door on a terminal reads them.
TEST(DoorKeys, AsciiAsItIsArrowsAsAnsiF8EndsTheDoor) {
  EXPECT_EQ(doorkeybytes("k"), "k");
  EXPECT_EQ(doorkeybytes("\r"), "\r");
  // The length of 2 is needed: built from the bare literal, the string would stop at the leading
  // zero byte and be empty.
  EXPECT_EQ(doorkeybytes(std::string("\0H", 2)), "\x1b[A");
  EXPECT_EQ(doorkeybytes(std::string("\0K", 2)), "\x1b[D");
  EXPECT_EQ(doorkeybytes(std::string("\0;", 2)), "");  // F1: nothing a door knows
  EXPECT_TRUE(doorendkey(std::string("\0B", 2)));
  EXPECT_FALSE(doorendkey("B"));
}

}  // namespace
