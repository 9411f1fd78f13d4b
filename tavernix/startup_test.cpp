// The command line: its preparation, cutting and switches.
#include <gtest/gtest.h>

#include <fstream>

#include "common/programrun.h"
#include "platform/host/testscratch.h"
#include "tavernix/session.h"
#include "tavernix/startup.h"

namespace {

std::string padded(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// The raw tail goes in without preparetail, so cutarguments itself must skip leading blanks and
// turn a-z upper. Blanks before a separator stay in the argument, as in "PNODE.PRM ".
TEST(CommandLine, PreparedAndCut) {
  struct tc {
    const char* tail;
    std::vector<std::string> args;
  } cases[] = {
      {"", {""}},
      {"   ", {""}},
      {"/pnode.prm /sa", {"", "PNODE.PRM ", "SA"}},
      {"  -l-S\xE4", {"", "L", "S\xE4"}},  // only a-z change case
      {"X/P/", {"X", "P/"}},
      {"/Pmy-node.prm", {"", "PMY", "NODE.PRM"}},
      // A host path after P runs to the blank, in its own case.
      {"/P/srv/My-bbs/node.prm/L", {"", "P/srv/My-bbs/node.prm/L"}},
      {"/P/srv/bbs/node.prm /n2-l", {"", "P/srv/bbs/node.prm ", "N2", "L"}},
      {"-P./nodes/n1.prm", {"", "P./nodes/n1.prm"}},
      {"/P../n1.prm", {"", "P../n1.prm"}},
      {"/Pnode.prm/L", {"", "PNODE.PRM", "L"}},
      {"/S/P", {"", "S", "P"}},
      {"//", {"", "", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cutarguments(c.tail), c.args) << c.tail;
  }
  EXPECT_EQ(cutarguments(preparetail(" /lx")).size(), 2u);
  EXPECT_EQ(preparetail("  a b "), "A B ");
}

// An argument other than S sets oneshot back to 0, so the mode holds only when /S comes last: "/SA
// /L" ends with 0 and yet keeps "A" in the selection field.
TEST(CommandLine, Switches) {
  platform::testscratch dir(true);
  // Without this file readcommandline would end in fatal 8. The empty tail returns before that
  // look-up and needs no file.
  std::ofstream("node.prm") << "x";
  struct tc {
    const char* tail;
    const char* prmfile;
    int16_t local, oneshot;
    const char* selection;  // the 10-character field
  } cases[] = {
      {"", "tavernix.prm", 0, 0, ""},
      {"/pnode.prm", "NODE.PRM", 0, 0, ""},
      {"/Pnode.prm /SA /L", "NODE.PRM", -1, 0, "A         "},
      {"/L /Pnode.prm /S a ", "NODE.PRM", -1, -1, "A         "},
      {"/Pnode.prm /sabcdefghijkl", "NODE.PRM", 0, -1, "ABCDEFGHIJ"},
      {"/SB /Pnode.prm", "NODE.PRM", 0, 0, "B         "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    // readcommandline leaves localcaller and selection alone when their switch is absent, so
    // without a fresh record a row would see the previous row's values.
    dorparm = dorparmrecord{};
    readcommandline(c.tail);
    EXPECT_EQ(fieldtext(dorparm.prmfile), padded(c.prmfile, 80));
    EXPECT_EQ(dorparm.localcaller, c.local);
    EXPECT_EQ(dorparm.oneshot, c.oneshot);
    if (*c.selection) {
      EXPECT_EQ(fieldtext(dorparm.selection), c.selection);
    } else {
      // Never set, the field still holds a fresh record's zero bytes, not blanks.
      EXPECT_EQ(fieldtext(dorparm.selection), std::string(10, '\0'));
    }
  }
  dorparm = dorparmrecord{};
}

TEST(CommandLine, NodeSwitch) {
  platform::testscratch dir(true);
  std::ofstream("node.prm") << "x";
  struct tc {
    const char* tail;
    int16_t node;
    int16_t oneshot;
  } cases[] = {
      {"/Pnode.prm", 0, 0},
      {"/N7 /Pnode.prm", 7, 0},
      {"/Pnode.prm -n 255 /SA", 255, -1},
      {"/Pnode.prm /N012", 12, 0},
      {"/Pnode.prm /NODE.PRM /N", 0, 0},  // no digit: no node switch
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    dorparm = dorparmrecord{};
    EXPECT_EQ(readcommandline(c.tail), c.node);
    EXPECT_EQ(dorparm.tavernix.task, c.node);
    EXPECT_EQ(dorparm.oneshot, c.oneshot);
  }
  // A digit after N makes it a node switch, so "12x" is refused, not skipped as /NODE.PRM is. The
  // throw comes during the scan, before the parameter file is looked up.
  for (const char* bad : {"/N0 /Pnode.prm", "/N256", "/N 12x", "/N1000"}) {
    dorparm = dorparmrecord{};
    EXPECT_THROW(readcommandline(bad), programend) << bad;
  }
  dorparm = dorparmrecord{};
}

}  // namespace
