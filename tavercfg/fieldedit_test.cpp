/*
 * Drives fieldedit with scripted keys and checks what it hands back: the string, the exit key and
 * the state of the screen. Plain key sequences are rows of one table and go through run; the
 * attribute, cursor shape and empty text tests need state that a row can't hold and set it up
 * themselves. cfgtest::start has to come before the editor is called, since it supplies the keys.
 */
#include "tavercfg/fieldedit.h"

#include <gtest/gtest.h>

#include "tavercfg/cfg_testkit.h"
#include "tavercfg/keycodes.h"

namespace {

constexpr int kNormal = 28, kEdit = 112, kRow = 5, kCol = 10;

struct editcase {
  const char* name;
  // As long as the field is wide, so trailing blanks count here and in want.
  std::string start;
  std::vector<int> keys;
  bool numberonly;
  std::string want;
  int wantkey;
};

std::string run(std::string text, const std::vector<int>& keys, bool numberonly, int& key) {
  cfgtest::start(keys);
  key = 0;
  fieldedit(text, key, numberonly, kNormal, kEdit, kRow, kCol);
  return text;
}

TEST(FieldEdit, KeysEditTheFieldAndReturnTheExitKey) {
  const editcase cases[] = {
      {"overwrite then Enter", "abc   ", {'X', kKeyEnter}, false, "Xbc   ", kKeyEnter},
      {"full number field left by its last digit", "   ", {'1', '2', '3'}, true, "123", '3'},
      {"Backspace on the first column", "abc", {kKeyBackspace}, false, "abc", kKeyBackspace},
      {"Backspace deletes left",
       "abcd",
       {kKeyRight, kKeyRight, kKeyBackspace, kKeyEnter},
       false,
       "acd ",
       kKeyEnter},
      {"Del pulls the rest left",
       "abcd",
       {kKeyRight, kKeyDel, kKeyEnter},
       false,
       "acd ",
       kKeyEnter},
      {"insert pushes the last character out",
       "abcd",
       {kKeyIns, 'X', kKeyEnter},
       false,
       "Xabc",
       kKeyEnter},
      {"Alt+C blanks", "abcd", {kKeyAltC, kKeyEsc}, false, "    ", kKeyEsc},
      {"Alt+R brings back the text on entry",
       "abcd",
       {'X', 'Y', kKeyAltC, 'Z', kKeyAltR, kKeyEnter},
       false,
       "abcd",
       kKeyEnter},
      {"End goes after the last non-blank",
       "ab    ",
       {kKeyEnd, 'c', kKeyEnter},
       false,
       "abc   ",
       kKeyEnter},
      {"End on a full field is the last column", "abcd", {kKeyEnd, 'X'}, false, "abcX", 'X'},
      {"End on a blank field is the first column",
       "    ",
       {kKeyEnd, 'X', kKeyEnter},
       false,
       "X   ",
       kKeyEnter},
      {"Home", "abcd", {kKeyRight, kKeyRight, kKeyHome, 'X', kKeyEnter}, false, "Xbcd", kKeyEnter},
      {"Left at the first column", "ab", {kKeyLeft}, false, "ab", kKeyLeft},
      {"Right at the last column", "ab", {kKeyRight, kKeyRight}, false, "ab", kKeyRight},
      {"number fields ignore letters",
       "    ",
       {'a', '5', 'E', '+', kKeyEnter},
       true,
       "5E+ ",
       kKeyEnter},
      {"other extended keys leave", "ab", {kKeyF1}, false, "ab", kKeyF1},
      {"Up leaves", "ab", {'Q', kKeyUp}, false, "Qb", kKeyUp},
      {"control keys leave", "ab", {kKeyTab}, false, "ab", kKeyTab},
      {"Esc returns what the field shows", "ab", {'Q', kKeyEsc}, false, "Qb", kKeyEsc},
  };
  for (const editcase& c : cases) {
    int key = 0;
    EXPECT_EQ(run(c.start, c.keys, c.numberonly, key), c.want) << c.name;
    // run fills key, so the exit key is checked in a statement of its own, after the call.
    EXPECT_EQ(key, c.wantkey) << c.name;
  }
}

TEST(FieldEdit, DrawsInTheEditAttributeThenTheNormalOne) {
  cfgtest::start({kKeyEnter});
  std::string text = "ab";
  int key = 0;
  // A mark in the first column after the two-character field, with an attribute of its own;
  // fieldedit must leave both alone.
  platform::videowrite("#", kRow, kCol + 2, 0x07);
  // While the field is edited its cells have the edit attribute.
  auto probe = []() {
    // The probe runs while fieldedit waits for Enter, before the text is redrawn in kNormal; after
    // the return the edit attribute is already gone.
    const int k = cfgtest::nextkey();
    EXPECT_EQ(cfgtest::attr(kRow, kCol), kEdit);
    return k;
  };
  setinputsource(probe, cfgtest::nextclick);
  fieldedit(text, key, false, kNormal, kEdit, kRow, kCol);
  EXPECT_EQ(cfgtest::text(kRow, kCol, 3), "ab#");
  EXPECT_EQ(cfgtest::attr(kRow, kCol), kNormal);
  EXPECT_EQ(cfgtest::attr(kRow, kCol + 1), kNormal);
  EXPECT_EQ(cfgtest::attr(kRow, kCol + 2), 0x07);  // nothing beyond the field
}

TEST(FieldEdit, TheCursorShapeShowsInsertAndIsRestored) {
  int key = 0;
  // Five keys give five recorded shapes, shapes[i] being the one in force while key i is awaited:
  // index 2 follows the first Ins, index 4 the second.
  run("abcd", {'a', kKeyIns, 'b', kKeyIns, kKeyEnter}, false, key);
  const auto& shapes = cfgtest::current().shapes;
  ASSERT_EQ(shapes.size(), 5u);
  EXPECT_EQ(shapes[0], platform::cursorshape::normal);
  EXPECT_EQ(shapes[2], platform::cursorshape::insert);
  EXPECT_EQ(shapes[4], platform::cursorshape::normal);
  EXPECT_EQ(platform::getcursorshape(), platform::cursorshape::normal);

  // A caller whose cursor is the insert shape starts the field in insert mode.
  cfgtest::start({'X', kKeyEnter});
  // Set after start and before the call, because fieldedit takes its first mode from the shape it
  // finds.
  platform::setcursorshape(platform::cursorshape::insert);
  std::string text = "abc";
  fieldedit(text, key, false, kNormal, kEdit, kRow, kCol);
  // X moves a and b right and pushes c out; in overwrite mode the result would be Xbc.
  EXPECT_EQ(text, "Xab");
  EXPECT_EQ(platform::getcursorshape(), platform::cursorshape::insert);
}

TEST(FieldEdit, AnEmptyTextReturnsAtOnce) {
  cfgtest::start({'X'});
  std::string text;
  // Neither 0 nor the code of the queued X, so an assigned exit key would show.
  int key = 77;
  fieldedit(text, key, false, kNormal, kEdit, kRow, kCol);
  EXPECT_EQ(key, 77);
  EXPECT_EQ(cfgtest::current().keys.size(), 1u);  // no key read
}

}  // namespace
