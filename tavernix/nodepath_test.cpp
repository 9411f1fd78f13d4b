// Per-node paths: the "%N" and "%%" marks, and the door directory made for a node.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/host/fault.h"
#include "platform/host/testscratch.h"
#include "tavernix/nodepath.h"
#include "tavernix/session.h"

namespace {

// nodepath and pernode scan for marks separately, so each row checks both and keeps them in
// agreement. In "%%%N" the first two signs give one percent sign and the third begins the mark.
TEST(NodePath, Marks) {
  struct tc {
    const char* text;
    int node;
    const char* want;
    bool pernode;
  } cases[] = {
      {"C:\\BBS\\DROP\\NODE%N\\", 3, "C:\\BBS\\DROP\\NODE3\\", true},
      {"doors\\lord\\n%n\\", 255, "doors\\lord\\n255\\", true},
      {"%N\\%N.log", 12, "12\\12.log", true},
      {"100%%\\x", 1, "100%\\x", false},
      {"%%N", 4, "%N", false},  // a literal percent sign, then N
      {"%%%N", 4, "%4", true},
      {"50%", 1, "50%", false},  // a lone mark stays
      {"%x%", 1, "%x%", false},
      {"plain\\", 1, "plain\\", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nodepath(c.text, c.node), c.want) << c.text;
    EXPECT_EQ(pernode(c.text), c.pernode) << c.text;
  }
}

TEST(NodePath, FieldTooLongForTheNodeIsABadFileName) {
  dorparm = dorparmrecord{};
  dorparm.tavernix.task = 200;
  textfield<60> f{};
  setfield(f, std::string(58, 'a') + "%N");  // 61 characters for node 200
  try {
    nodefield(f, "menu file");
    FAIL() << "no fault for " << fieldtext(f);
  } catch (const platform::fault& e) {
    EXPECT_EQ(e.code, platform::kFaultBadFileName);
    EXPECT_NE(e.what.find("menu file"), std::string::npos) << e.what;
  }
  // 57 letters and three digits make exactly 60, the most the field holds, so this one passes.
  setfield(f, std::string(57, 'a') + "%N");
  nodefield(f, "menu file");
  EXPECT_EQ(fieldtext(f), std::string(57, 'a') + "200");
  dorparm = dorparmrecord{};
}

TEST(NodePath, DoorDirectoryMadeOwnerOnlyFromItsNodeLevel) {
  platform::testscratch dir(true);
  ::mkdir("doors", 0755);
  dorparm = dorparmrecord{};
  dorparm.tavernix.task = 7;
  gamrecord g{};
  setfield(g.path, "doors\\n%N\\work\\");
  nodedoorpath(g);
  EXPECT_EQ(fieldtrim(g.path), "doors\\n7\\work\\");
  for (const char* made : {"doors/n7", "doors/n7/work"}) {
    struct stat st {};
    ASSERT_EQ(::stat(made, &st), 0) << made;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
  }
  // Made in lower case whatever the field's case; from the first "%N" on,
  // a "%%" before it being one "%" of a directory that must be there.
  ::mkdir("doors/q%", 0755);
  setfield(g.path, "DOORS\\Q%%\\N%N\\");
  nodedoorpath(g);
  EXPECT_EQ(fieldtrim(g.path), "DOORS\\Q%\\N7\\");
  struct stat made {};
  ASSERT_EQ(::stat("doors/q%/n7", &made), 0);
  EXPECT_EQ(made.st_mode & 0777, 0700u);
  EXPECT_NE(::stat("doors/q%/N7", &made), 0);
  setfield(g.path, "doors\\b%%\\n%N\\");  // b% is missing: nothing is made
  EXPECT_THROW(nodedoorpath(g), platform::fault);
  EXPECT_NE(::stat("doors/b%", &made), 0);
  // Levels before the node's are the sysop's: a missing one is not made.
  setfield(g.path, "games\\n%N\\");
  EXPECT_THROW(nodedoorpath(g), platform::fault);
  struct stat st {};
  EXPECT_NE(::stat("games", &st), 0);
  dorparm = dorparmrecord{};
}

}  // namespace
