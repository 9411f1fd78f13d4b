/*
 * Runs readnumber over padded, signed, partial and halfway texts, then one overflow.
 */
#include "tavercfg/numbertext.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberText, ReadsRoundsAndRefuses) {
  const std::pair<std::string, double> cases[] = {
      {"3  ", 3},   {"   ", 0},   {"-5 ", -5}, {"2.5", 2},  {"3.5", 4},
      {"-2.5", -2}, {"1E4", 1e4}, {"1 2", 12}, {"12-", 12}, {"--5", 0},
      {"+7", 7},    {"9E9", 9e9}, {".", 0},    {"E5", 0},   {"2.49", 2},
  };
  for (const auto& [text, want] : cases) {
    // No case expects -1, so a value left unset would fail.
    double v = -1;
    EXPECT_TRUE(readnumber(text, v)) << text;
    EXPECT_EQ(v, want) << text;
  }
  double v = 0;
  EXPECT_FALSE(readnumber("9E999", v));
}

}  // namespace
