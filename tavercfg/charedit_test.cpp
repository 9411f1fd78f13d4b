/*
 * Feeds scripted keys to charedit and askyesno, then checks the answer, the exit key and, for
 * charedit, the screen cell. cfgtest::start replaces the script and the screen before each case,
 * so nothing carries over.
 */
#include "tavercfg/charedit.h"

#include <gtest/gtest.h>

#include "tavercfg/cfg_testkit.h"
#include "tavercfg/keycodes.h"

namespace {

TEST(CharEdit, OnlyYAndNChangeTheAnswer) {
  struct onekey {
    std::string start;
    int key;
    std::string want;
    int wantkey;
  };
  const onekey cases[] = {
      {"N", 'y', "Y", 'Y'},       {"Y", 'n', "N", 'N'},
      {"N", 'x', "N", 'X'},       {"Y", kKeyEnter, "Y", kKeyEnter},
      {"N", kKeyUp, "N", kKeyUp}, {"N", '1', "N", '1'},
  };
  for (const onekey& c : cases) {
    cfgtest::start({c.key});
    std::string answer = c.start;
    int key = 0;
    charedit(answer, key, 95, 112, 13, 63);
    EXPECT_EQ(answer, c.want) << c.key;
    EXPECT_EQ(key, c.wantkey) << c.key;
    EXPECT_EQ(cfgtest::text(13, 63, 1), c.want);
    // 95 is the normal attribute, so the edit attribute 112 is gone again.
    EXPECT_EQ(cfgtest::attr(13, 63), 95);
  }
}

TEST(CharEdit, AskingRepeatsUntilEnterAndEscOnlyWhereAllowed) {
  cfgtest::start({'y', kKeyEsc, 'n', 'y', kKeyEnter});
  yesnoresult r = askyesno('N', 13, 63, false);
  EXPECT_EQ(r.answer, 'Y');
  EXPECT_EQ(r.key, kKeyEnter);
  // An empty queue shows that Esc was read and passed over.
  EXPECT_TRUE(cfgtest::current().keys.empty());

  cfgtest::start({'y', kKeyEsc, kKeyEnter});
  r = askyesno('N', 13, 63, true);
  EXPECT_EQ(r.answer, 'Y');
  // Esc ends the question here with Enter still unread, and the Y typed before it is kept.
  EXPECT_EQ(r.key, kKeyEsc);
}

}  // namespace
