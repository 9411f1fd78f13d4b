#include "tavernix/loadparams.h"

#include <gtest/gtest.h>

#include <string>

// A selection matches an option when both make the same key: blanks and NULs
// at either end do not count, letters match in either case, and a text longer
// than an option matches none.
TEST(OptionKey, MatchesAsTheMenuDoes) {
  struct row {
    std::string option, typed;
    bool match;
  };
  const row rows[] = {
      {std::string("ab\0", 3), "AB", true},
      {" x ", "x", true},
      {"A1 ", "a1", true},
      {"ABC", "ABD", false},
      {"AB ", "A", false},    // a shorter selection is not a prefix match
      {"A  ", "A B", false},  // an inner blank stays
      {"   ", "", true},      // an empty option is chosen by an empty selection
      {"{z}", "{Z}", true},
  };
  for (const row& r : rows) {
    optionkey option, typed;
    ASSERT_TRUE(makeoptionkey(r.option, option)) << r.option;
    ASSERT_TRUE(makeoptionkey(r.typed, typed)) << r.typed;
    EXPECT_EQ(option == typed, r.match) << "[" << r.option << "] [" << r.typed << "]";
  }
  optionkey key;
  EXPECT_FALSE(makeoptionkey("ABCD", key));
  EXPECT_TRUE(makeoptionkey(" ABC ", key));
  EXPECT_EQ(key.view(), "ABC");
}

// Every field of three bytes gets the key trimtext and uppertext give it.
TEST(OptionKey, EveryFieldKeysAsItsTrimmedUpperCaseText) {
  const char alphabet[] = {' ', '\0', 'a', 'Z', '1', '\xE9'};
  for (char a : alphabet)
    for (char b : alphabet)
      for (char c : alphabet) {
        const std::string field{a, b, c};
        optionkey key;
        ASSERT_TRUE(makeoptionkey(field, key));
        const std::string want = uppertext(trimtext(field));
        EXPECT_EQ(key.view(), want) << "[" << field << "]";
        EXPECT_EQ(std::string(key.text, 3), want + std::string(3 - want.size(), '\0'));
      }
}
