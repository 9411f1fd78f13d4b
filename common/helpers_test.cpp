/*
 * Table-driven checks of the text, number, date and time helpers. Each table pairs inputs with
 * expected results, edge cases included, and the calendar test checks daynumber against an
 * independent day count. The helpers are called directly and share no state, so the tests can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/helpers.h"

using namespace std::string_literals;

// The s suffix keeps NUL bytes inside the literals, where a plain C string would end at the first
// one. A tab is not trimmed, and it shields a blank in front of it.
TEST(Text, Trimtext) {
  const struct {
    std::string in, out;
  } cases[] = {
      {" \0A "s, "A"},          {"\t"s, "\t"},     {""s, ""}, {"  \0\0 "s, ""}, {"\0a b\0"s, "a b"},
      {" x\ty \t"s, "x\ty \t"}, {"\xff"s, "\xff"},
  };
  for (const auto& c : cases) EXPECT_EQ(trimtext(c.in), c.out) << c.in.size();
}

TEST(Text, NumberTexts) {
  EXPECT_EQ(inttext(0), "0");
  EXPECT_EQ(inttext(-5), "-5");
  EXPECT_EQ(inttext(-32768), "-32768");
  EXPECT_EQ(inttext(32767), "32767");
  EXPECT_EQ(longtext(38400), "38400");
  EXPECT_EQ(longtext(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(numtext(0), " 0");
  EXPECT_EQ(numtext(42), " 42");
  EXPECT_EQ(numtext(-7), "-7");
}

TEST(Text, Uppertext) {
  EXPECT_EQ(uppertext(" a/z Door9 "), " A/Z DOOR9 ");
  // The backquote and the brace are the direct neighbours of a and z, so they catch a range check
  // that is off by one.
  EXPECT_EQ(uppertext("`{\x82\xe9"), "`{\x82\xe9");  // only a to z change
  EXPECT_EQ(uppertext(""), "");
}

TEST(Text, TwoDigitsAndDigitPair) {
  EXPECT_EQ(twodigits(0), "00");
  EXPECT_EQ(twodigits(7), "07");
  EXPECT_EQ(twodigits(12), "12");
  EXPECT_EQ(twodigits(123), "123");
  EXPECT_EQ(twodigits(-5), "-5");
  EXPECT_EQ(digitpair("12-31-1991", 0), 12);
  EXPECT_EQ(digitpair("12-31-1991", 3), 31);
  EXPECT_EQ(digitpair("12-31-1991", 8), 91);
  EXPECT_EQ(digitpair("12-31-1991", 9), 0);  // one digit left
  EXPECT_EQ(digitpair("", 0), 0);
}

// A "?" in the pattern matches any character, and case counts. Matches do not overlap: "aaa" holds
// "aa" once, "aaaa" twice.
TEST(Text, Countmatch) {
  const struct {
    const char *text, *pattern;
    int n;
  } cases[] = {
      {"/P/L", "/", 2},    {"/P/L", "?", 4},  {"", "/", 0},      {"/P/L", "", 0},
      {"aaaa", "aa", 2},   {"aaa", "aa", 1},  {"abAB", "ab", 1}, {"a", "ab", 0},
      {"xaybzc", "?b", 1}, {"/s/S", "/S", 1}, {"ab", "ab", 1},   {"a?c", "?", 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(countmatch(c.text, c.pattern), c.n) << c.text << " " << c.pattern;
  // 70000 matches do not fit the 16-bit result, which stops at 32767.
  EXPECT_EQ(countmatch(std::string(70000, 'x'), "x"), 32767);
}

// An empty from or to leaves the text unchanged, so characters are never deleted.
TEST(Text, Replacechar) {
  const struct {
    const char *text, *from, *to, *out;
  } cases[] = {
      {"a_b_c", "_", " ", "a b c"}, {"a_b", "_x", " y", "a b"}, {"a_b", "", " ", "a_b"},
      {"a_b", "_", "", "a_b"},      {"", "_", " ", ""},         {"AaA", "a", "b", "AbA"},
  };
  for (const auto& c : cases) {
    std::string t = c.text;
    replacechar(t, c.from, c.to);
    EXPECT_EQ(t, c.out) << c.text;
  }
}

// Day 1 is 1 Jan 1980 and earlier dates go down through 0. For 03-01-84, the years 1980 to 1983
// give 1461 days and 1 March is day 61 of a leap year: 1522. 01-01-1899 would be -29583, which
// fits 16 bits, yet it must be refused.
TEST(DateTime, Daynumber) {
  const struct {
    std::string date;
    int day;
  } cases[] = {
      {"01-01-80", 1},
      {"01-01-1980", 1},
      {"01/01/80", 1},
      {"01-02-80", 2},
      {"12-31-80", 366},
      {"01-01-81", 367},
      {"03-01-84", 1522},
      {"02-29-84", 1521},
      {"03-01-1984", 1522},
      {"03-01-85", 1887},
      {"01-01-1970", -3651},
      {"12-31-1979", 0},
      {"03-01-2000", 7366},
      {"01-01-2000", 7306},
      {"0.1-0.1-8.0", 1},
      {"0101-80", 1},
      {"010180", 1},
      // Two-digit years below 80 are this century's.
      {"01-01-00", 7306},
      {"06-15-24", 16238},
      {"06-15-2024", 16238},
      // Invalid.
      {"", -32768},
      {"1", -32768},
      {"12", -32768},
      {"12-", -32768},
      {"12-3", -32768},
      {"13-01-91", -32768},
      {"12-32-91", -32768},
      {"01-01-1899", -32768},
      {"00-10-91", -32768},
      {"12-31", -32768},
      {"12-31-9", -32768},
      {"12-31-199", -32768},
      {"12-31-91-", -32768},
      {"01-01-9999", -32768},
      {"\0\0-\0\0-\0\0"s, -32768},
  };
  for (const auto& c : cases) EXPECT_EQ(daynumber(c.date), c.day) << c.date;
}

TEST(DateTime, DaynumberMatchesCalendar) {
  // Count days forward from 1 Jan 1980 and compare every date to 2060.
  static const int mdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int expected = 1;
  char buf[40];
  for (int y = 1980; y < 2060; ++y)
    for (int m = 1; m <= 12; ++m) {
      // Dividing by 4 is enough here, because 2000 is a leap year and no other century year is in
      // the range.
      const int last = mdays[m - 1] + (m == 2 && y % 4 == 0 ? 1 : 0);
      for (int d = 1; d <= last; ++d, ++expected) {
        std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", m, d, y);
        ASSERT_EQ(daynumber(buf), expected) << buf;
        // The range is shorter than a century, so y % 100 stands for one year only: 80 to 99, then
        // 00 to 59.
        std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", m, d, y % 100);
        ASSERT_EQ(daynumber(buf), expected) << buf;
      }
    }
}

// Separators are optional and digits after the sixth are ignored. A lone "1" is the tens digit of
// the hour: 10 * 3600 = 36000.
TEST(DateTime, Timesecs) {
  const struct {
    std::string time;
    int secs;
  } cases[] = {
      {"23:59:59", 86399}, {"00:00:00", 0},        {"12:34:56", 45296},
      {"123456", 45296},   {"12:34:56:00", 45296}, {"12:34:56.7", 45296},
      {"12:30", 45000},    {"12", 43200},          {"", 0},
      {"1", 36000},
  };
  for (const auto& c : cases) EXPECT_EQ(timesecs(c.time), c.secs) << c.time;
}
