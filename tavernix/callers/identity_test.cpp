/*
 * Pins down the rules for names, tags and door selections with tables of inputs and expected
 * results, and compares caller keys directly. Each table row runs through one call, and a failure
 * prints the input to show which row it was.
 */
#include "tavernix/callers/identity.h"

#include <gtest/gtest.h>

namespace {

TEST(Identity, ServerUserNames) {
  // In rows with ok false the other fields are not compared. Lengths 35 and 36 sit on either side
  // of the name limit, and 17 is one over the tag limit. "\xC7" and "a" are separate literals
  // because a hex escape would take the "a" as another digit.
  struct c {
    std::string in;
    bool ok, tagged;
    std::string tag, name;
  } cases[] = {
      {"[TST]Alice", true, true, "TST", "Alice"},
      {"[tst]  Alice Smith  ", true, true, "TST", "Alice Smith"},
      {"Alice", true, false, "", "Alice"},
      {"", false, false, "", ""},
      {"[TST]", false, true, "", ""},
      {"[]Alice", false, true, "", ""},
      {"[T S]Alice", false, true, "", ""},
      {"[TST Alice", false, true, "", ""},
      {"Al\x07ice", false, false, "", ""},
      {"Al\xFFice", false, false, "", ""},
      {"Al\x7Fice", false, false, "", ""},
      {"\xC7"
       "a\x80",
       true, false, "",
       "\xC7"
       "a\x80"},  // CP437 letters are fine
      {std::string(35, 'x'), true, false, "", std::string(35, 'x')},
      {std::string(36, 'x'), false, false, "", ""},
      {"[" + std::string(17, 'T') + "]Alice", false, true, "", ""},
  };
  for (const c& k : cases) {
    rloginuser u;
    const std::string why = splitserveruser(k.in, u);
    EXPECT_EQ(why.empty(), k.ok) << k.in << ": " << why;
    if (!k.ok) continue;
    EXPECT_EQ(u.tagged, k.tagged) << k.in;
    EXPECT_EQ(u.tag, k.tag) << k.in;
    EXPECT_EQ(u.name, k.name) << k.in;
  }
}

// Names that differ only in case or blanks at the ends are one caller.
TEST(Identity, NamesCompareWithoutCaseAndEndBlanks) {
  EXPECT_EQ(callerkey("Alice"), callerkey(" aLiCe  "));
  // Blanks inside a name count: only those at the ends are cut.
  EXPECT_NE(callerkey("Alice Smith"), callerkey("Alice  Smith"));
  EXPECT_EQ(callerkey("\x80x"), "\x80X");  // bytes beyond ASCII are compared as they are
}

TEST(Identity, XtrnSelections) {
  // ok means that why stayed empty, so "ansi/38400" is ok without asking for a door. "XTRN=A" is
  // likewise no request, since the prefix is compared with case. The selection of 11 letters is
  // one over the limit.
  struct c {
    std::string terminal;
    bool xtrn, ok;
    std::string selection;
  } cases[] = {
      {"ansi/38400", false, true, ""},
      {"xtrn=A", true, true, "A"},
      {"xtrn=LORD/38400", true, true, "LORD"},
      {"xtrn=", true, false, ""},
      {"xtrn=ABCDEFGHIJK", true, false, ""},
      {"xtrn=A B", true, false, ""},
      {"XTRN=A", false, true, ""},
  };
  for (const c& k : cases) {
    std::string sel, why;
    EXPECT_EQ(xtrnselection(k.terminal, sel, why), k.xtrn) << k.terminal;
    EXPECT_EQ(why.empty(), k.ok) << k.terminal;
    if (k.xtrn && k.ok) {
      EXPECT_EQ(sel, k.selection);
    }
  }
}

}  // namespace
