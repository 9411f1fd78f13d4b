// The games editor of the configuration program on a pseudo-terminal: the
// games file it makes, inserts into and rewrites, compared byte for byte
// with images built from the record layout.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/cfggames_testkit.h"
#include "tests/cfgscreen_testkit.h"
#include "tests/e2e_support.h"

namespace {

namespace p = e2e::prm;
namespace gm = e2e::gam;
namespace k = cfge2e::keys;

constexpr const char* kIns = "\x1b[2~";
constexpr const char* kHome = "\x1bOH";
constexpr const char* kListPrompt = "Select Game to Edit. Press INS to add NEW game. ESC to exit";

// A game with every text field assigned and values that show when moved.
e2e::image game(const std::string& option, const std::string& name, int doortype = 1) {
  return e2e::door(option, name, doortype)
      .text(gm::path, 60, "doors\\")
      .text(gm::comment, 60, "about " + name)
      .text(gm::loading, 60, "Loading " + name)
      .text(gm::offline, 60, name + " is resting")
      .i16(gm::maxtime, 30);
}

// The games editor reached from a parameter file naming node.gam.
struct gamesrun {
  e2e::scratchdir dir;
  e2e::image prm = e2e::nodeprm();
  std::unique_ptr<cfge2e::session> s;

  cfge2e::picture tomain() {
    dir.write("node.prm", prm.bytes);
    s = std::make_unique<cfge2e::session>(dir);
    s->started();
    s->press("x");              // the banner
    return s->press(k::enter);  // node.prm
  }
  // The list of an existing games file.
  cfge2e::picture open(const std::vector<e2e::image>& games) {
    dir.write("node.gam", e2e::gamesfile(games));
    tomain();
    s->press(k::f1);            // to Game File
    return s->press(k::enter);  // its size is whole records: the editor opens
  }
  // Out of the list, the parameter chain and the save dialog without
  // writing, and no menu files.
  void leave() {
    s->press(k::esc);
    s->press(k::esc);
    s->press(k::esc);
    s->finish(k::enter);
  }
  std::string games() const { return e2e::readfile(dir.file("node.gam")); }
  // One key (an escape sequence or a character) or a text typed.
  cfge2e::picture send(const std::string& keys) {
    return keys.size() == 1 || keys[0] == '\x1b' ? s->press(keys) : s->type(keys);
  }
  // Enter n times: through the fields (and lists) in their order.
  cfge2e::picture enters(int n) {
    cfge2e::picture pic;
    for (int i = 0; i < n; ++i) pic = s->press(k::enter);
    return pic;
  }
};

// The row the list shows a name on, 0 when none.
int listrow(const cfge2e::picture& pic, const std::string& name) {
  for (int r = 1; r <= pic.rows; ++r)
    if (pic.row(r).find("\xBA " + name) != std::string::npos) return r;
  return 0;
}

TEST(TavercfgGames, ANewGamesFileHoldsOnlyTheWayBack) {
  gamesrun g;
  g.tomain();
  g.s->press(k::f1);
  g.s->press(k::altc);
  g.s->type("new.gam");
  cfge2e::picture pic = g.s->press(k::enter);  // a missing file: offered as new
  EXPECT_TRUE(pic.shows("New Tavernix GameFile... Create ?"));
  pic = g.s->press(k::enter);  // Y
  EXPECT_TRUE(pic.shows(kListPrompt));
  EXPECT_EQ(e2e::filemode(g.dir.file("new.gam")), 0600);  // door passwords: the owner's only
  const int row = listrow(pic, "Return to BBS");
  ASSERT_NE(row, 0);
  EXPECT_EQ(pic.ch(row, 76), 186);  // the box's right frame at column 76
  const e2e::image want = cfggames::wayback();
  EXPECT_EQ(e2e::readfile(g.dir.file("new.gam")), want.str());
  g.leave();
  EXPECT_EQ(e2e::readfile(g.dir.file("new.gam")), want.str());
}

// The sysop's choice of mode for a games file stays through every save.
TEST(TavercfgGames, ASavedGamesFileKeepsItsMode) {
  gamesrun g;
  g.open({game("A", "Arena"), game("B", "Bank")});
  ::chmod(g.dir.file("node.gam").c_str(), 0644);
  g.s->press(kIns);  // written once by the insert
  g.s->press(k::enter);
  g.s->press(k::altc);
  g.s->type("Annex");
  cfge2e::picture pic = g.s->press(k::ctrlenter);  // and again by the save
  EXPECT_TRUE(pic.shows(kListPrompt));
  EXPECT_NE(g.games().find("Annex"), std::string::npos);
  EXPECT_EQ(e2e::filemode(g.dir.file("node.gam")), 0644);
  g.leave();
}

TEST(TavercfgGames, InsOnTheThirdOfFiveInsertsANewGameThere) {
  gamesrun g;
  const e2e::image third =
      game("C", "Castle", 9).i16(gm::privil, 80).text(gm::password, 10, "Drawbridge");
  const std::vector<e2e::image> five = {game("A", "Arena"), game("B", "Bank"), third,
                                        game("D", "Dungeon"), game("E", "Eyrie")};
  g.open(five);
  g.s->press(k::down);
  g.s->press(k::down);
  cfge2e::picture pic = g.s->press(kIns);
  const int row = listrow(pic, "New Game");
  ASSERT_NE(row, 0);
  EXPECT_EQ(listrow(pic, "Castle"), row + 1);
  EXPECT_EQ(pic.attr(row, 67), 31) << pic.row(row);  // chosen
  const e2e::image fresh = cfggames::newgame(9, 80, "Drawbridge");
  EXPECT_EQ(g.games(), e2e::gamesfile({five[0], five[1], fresh, third, five[3], five[4]}));
  pic = g.s->press(k::enter);  // the list stayed on the new game
  EXPECT_EQ(pic.text(4, 10, 10), " New Game ");
  EXPECT_EQ(pic.text(6, 38, 21), "WildCat 1.13 CallInfo");
  g.s->press(k::esc);
  g.leave();
}

TEST(TavercfgGames, ABlankedNameIsDroppedWhenSaved) {
  gamesrun g;
  const std::vector<e2e::image> three = {game("A", "Arena"), game("B", "Bank"),
                                         game("C", "Castle")};
  g.open(three);
  g.s->press(k::down);
  cfge2e::picture pic = g.s->press(k::enter);
  EXPECT_EQ(pic.text(5, 16, 11), "Game : Bank");
  g.s->press(k::altc);
  pic = g.s->press(k::ctrlenter);
  EXPECT_TRUE(pic.shows(kListPrompt));
  EXPECT_EQ(listrow(pic, "Bank"), 0);
  EXPECT_EQ(listrow(pic, "Castle"), listrow(pic, "Arena") + 1);
  EXPECT_EQ(g.games(), e2e::gamesfile({three[0], three[2]}));
  EXPECT_EQ(g.games().size(), 586u);
  g.leave();
}

TEST(TavercfgGames, EscAnywhereLeavesTheFileAsItWas) {
  gamesrun g;
  // A record with never-assigned (NUL) fields must come back the same too.
  e2e::image raw(gm::length);
  raw.text(gm::name, 30, "Raw").text(gm::option, 3, "R").i16(gm::active, 0);
  const std::string before = e2e::gamesfile({game("A", "Arena"), raw});
  g.dir.mkdir("doors");  // passing the path field tests it
  g.open({game("A", "Arena"), raw});
  struct where {
    const char* field;
    int enters;                     // fields passed with Enter
    std::vector<std::string> keys;  // a change, then Esc
  };
  const where cases[] = {
      {"name", 0, {"Changed", k::esc}},         {"active", 1, {"y", k::esc}},
      {"door-type list", 3, {k::down, k::esc}}, {"fossil", 4, {"y", k::esc}},
      {"max time", 5, {"99", k::esc}},          {"privilege", 6, {"12", k::esc}},
      {"path", 8, {k::altc, "x", k::esc}},      {"offline", 11, {"Gone", k::esc}},
  };
  for (const where& c : cases) {
    g.s->press(k::enter);
    g.enters(c.enters);
    cfge2e::picture pic;
    for (const std::string& key : c.keys) pic = g.send(key);
    EXPECT_TRUE(pic.shows(kListPrompt)) << c.field;
    EXPECT_FALSE(pic.shows("Game : ")) << c.field;  // the window is gone
    EXPECT_EQ(g.games(), before) << c.field;
  }
  g.leave();
  EXPECT_EQ(g.games(), before);
}

TEST(TavercfgGames, TheActiveQuestionTakesYAndNInEitherCase) {
  gamesrun g;
  g.open({game("A", "Arena").i16(gm::active, 0)});
  struct answer {
    std::string key;
    int want;
  };
  const answer cases[] = {{"y", -1}, {"n", 0}, {"Y", -1}, {"x", -1}, {"N", 0}, {"q", 0}};
  for (const answer& c : cases) {
    g.s->press(k::enter);  // open the game
    g.s->press(k::enter);  // name
    const cfge2e::picture pic = g.s->press(c.key);
    EXPECT_EQ(pic.text(5, 70, 1), c.want ? "Y" : "N") << c.key;
    g.s->press(k::enter);      // on to Option
    g.s->press(k::ctrlenter);  // save
    const std::string bytes = g.games();
    ASSERT_EQ(bytes.size(), gm::length);
    e2e::image rec(gm::length);
    rec.raw(0, bytes);
    EXPECT_EQ(rec.geti16(gm::active), c.want) << c.key;
  }
  g.leave();
}

TEST(TavercfgGames, TheDoorTypeListHoldsEveryKindTheMenuWrites) {
  gamesrun g;
  g.open({game("A", "Arena", 0)});
  g.s->press(k::enter);
  cfge2e::picture pic = g.enters(3);
  EXPECT_TRUE(pic.shows("Select Type of Door File to write."));
  EXPECT_TRUE(pic.shows("\xBA Return to BBS!        "));  // the list starts on the type
  g.s->press(k::end);
  pic = g.s->press(k::enter);
  EXPECT_EQ(pic.text(6, 38, 21), "Door32     Door32.Sys");
  pic = g.s->press(k::ctrlenter);  // ignored by the fossil question
  EXPECT_TRUE(pic.shows("Select Y if DOOR uses Fossil .. (most DO NOT)"));
  g.s->press(k::enter);
  pic = g.s->press(k::ctrlenter);
  EXPECT_TRUE(pic.shows(kListPrompt));
  e2e::image rec(gm::length);
  rec.raw(0, g.games());
  EXPECT_EQ(rec.geti16(gm::doortype), 18);
  g.leave();
}

TEST(TavercfgGames, TheDoorPathIsTestedAndEndsInASeparator) {
  gamesrun g;
  g.dir.mkdir("doors");
  g.dir.mkdir("Upper");
  g.open({game("A", "Arena")});
  struct path {
    std::vector<std::string> typed;  // texts typed, each followed by Ctrl+Enter
    std::string want;
    bool create = false;  // the directory is missing: yes, make it
  };
  const path cases[] = {
      {{"doors"}, "doors\\"},
      {{"upper\\"}, "UPPER\\"},  // the test drops the separator and upper-cases
      {{"c:"}, "c:"},            // a drive alone names its current directory
      {{"/tmp"}, "/tmp/"},
      {{"", "doors\\"}, "DOORS\\"},  // blank: asked again
      {{"made"}, "made\\", true},
  };
  for (const path& c : cases) {
    g.s->press(k::enter);
    cfge2e::picture pic = g.enters(8);
    EXPECT_TRUE(pic.shows("Enter PATH to write DOOR files (Essential)"));
    for (const std::string& t : c.typed) {
      g.s->press(k::altc);
      g.s->type(t);
      pic = g.s->press(k::ctrlenter);
      if (t.empty()) {
        EXPECT_TRUE(pic.shows("Enter PATH to write DOOR files")) << c.want;
      }
    }
    if (c.create) {
      EXPECT_TRUE(pic.shows("Unable to locate this directory. Create? [Y/n]"));
      g.s->press(k::enter);            // made; the field is edited again
      pic = g.s->press(k::ctrlenter);  // now it exists
      EXPECT_TRUE(e2e::exists(g.dir.file(c.typed.back())));
    }
    EXPECT_TRUE(pic.shows(kListPrompt)) << c.want;
    e2e::image rec(gm::length);
    rec.raw(0, g.games());
    EXPECT_EQ(rec.gettext(gm::path, 60), e2e::image(60).text(0, 60, c.want).str()) << c.want;
  }
  g.leave();
}

TEST(TavercfgGames, PrivilegeValuesFollowTheBbsType) {
  struct kind {
    int bbstype, start;
    std::string shown;  // at 7, 38 when the window opens
    std::vector<std::string> keys;
    int want;
    std::string after;
  };
  const kind cases[] = {
      {1, 0, "        ", {k::end}, 208, "Sysop   "},  // 0 is no level of Opus
      {2, 0, "Disgrace", {k::end}, 10, "Sysop   "},
      {4, 80, "Normal  ", {k::end}, 208, "Sysop   "},  // Opus 1.2x: the Opus scale
      {1, 999, "AsSysop ", {}, 176, "AsSysop "},  // unknown: AsSysop, and the list starts there
      {2, 5, "Favoured", {kHome}, -2, "Twit    "},
      {3, 0, "0     ", {k::altc, "250"}, 250, "250   "},  // security levels are typed
      {6, 7, "7     ", {k::altc, "5e1"}, 50, "50    "},
  };
  for (const kind& c : cases) {
    gamesrun g;
    g.prm.i16(p::bbstype, c.bbstype);
    cfge2e::picture pic = g.open({game("A", "Arena").i16(gm::privil, c.start)});
    pic = g.s->press(k::enter);
    EXPECT_EQ(pic.text(7, 38, 8).substr(0, c.shown.size()), c.shown) << c.bbstype;
    g.enters(6);
    for (const std::string& key : c.keys) pic = g.send(key);
    pic = g.s->press(k::enter);
    EXPECT_TRUE(pic.shows("Select PASSWORD needed to access DOOR")) << c.bbstype;
    EXPECT_EQ(pic.text(7, 38, static_cast<int>(c.after.size())), c.after) << c.bbstype;
    g.s->press(k::ctrlenter);
    e2e::image rec(gm::length);
    rec.raw(0, g.games());
    EXPECT_EQ(rec.geti16(gm::privil), c.want) << c.bbstype;
    g.leave();
  }
}

}  // namespace
