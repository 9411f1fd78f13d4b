/*
 * Checks the MBF encoders byte by byte against tables of known values, then at the limits of the
 * format. Expected bytes stand in file order: mantissa from the low byte up, the sign in the top
 * bit of the last mantissa byte, the exponent last. Both encoders share one template, so the
 * single cases exercise its rounding and the double cases its widening.
 */
#include "tavernix/doorfile/mbf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Copies into a vector so that one comparison covers length and content.
std::vector<uint8_t> bytes(const uint8_t* p, std::size_t n) {
  return std::vector<uint8_t>(p, p + n);
}

struct singlecase {
  double value;
  std::vector<uint8_t> want;
};

// 500 is 0xFA0000 / 2^24 x 2^9: the exponent byte is 9 + 128 = 0x89, and clearing the hidden bit
// turns 0xFA into 0x7A. For -500 the sign takes that place and gives 0xFA again.
TEST(MbfTest, SingleEncodings) {
  const singlecase cases[] = {
      {0, {0x00, 0x00, 0x00, 0x00}},
      {-0.0, {0x00, 0x00, 0x00, 0x00}},
      {1, {0x00, 0x00, 0x00, 0x81}},
      {-1, {0x00, 0x00, 0x80, 0x81}},
      {0.5, {0x00, 0x00, 0x00, 0x80}},
      {500, {0x00, 0x00, 0x7A, 0x89}},
      {-500, {0x00, 0x00, 0xFA, 0x89}},
      {157, {0x00, 0x00, 0x1D, 0x88}},
      {1800, {0x00, 0x00, 0x61, 0x8B}},
      {35700, {0x00, 0x74, 0x0B, 0x90}},
      {35700.5, {0x80, 0x74, 0x0B, 0x90}},  // logon seconds keep their fraction
      {36000, {0x00, 0xA0, 0x0C, 0x90}},
      {240, {0x00, 0x00, 0x70, 0x88}},
      {27, {0x00, 0x00, 0x58, 0x85}},
      // Rounding to 24 bits that carries into the exponent.
      {16777215.9, {0x00, 0x00, 0x00, 0x99}},
      // Half way between two: away from zero.
      {16777217, {0x01, 0x00, 0x00, 0x99}},
  };
  for (const singlecase& c : cases) {
    const auto got = mbfsingle(c.value);
    EXPECT_EQ(bytes(got.data(), got.size()), c.want) << "value " << c.value;
  }
}

// A host double has 53 significant bits, so the 56-bit mantissa is a left shift by 3 with no
// rounding.
TEST(MbfTest, DoubleEncodings) {
  const singlecase cases[] = {
      {0, {0, 0, 0, 0, 0, 0, 0x00, 0x00}},
      {1, {0, 0, 0, 0, 0, 0, 0x00, 0x81}},
      {-1, {0, 0, 0, 0, 0, 0, 0x80, 0x81}},
      {500, {0, 0, 0, 0, 0, 0, 0x7A, 0x89}},
      {157, {0, 0, 0, 0, 0, 0, 0x1D, 0x88}},
      {-157, {0, 0, 0, 0, 0, 0, 0x9D, 0x88}},
      {75, {0, 0, 0, 0, 0, 0, 0x16, 0x87}},
      {1234, {0, 0, 0, 0, 0, 0x40, 0x1A, 0x8B}},
      {1345233, {0, 0, 0, 0, 0x88, 0x36, 0x24, 0x95}},
      // 0.1 needs every mantissa bit a host double has: 0x0.CCCCCCCCCCCCD0 x 2^-3.
      {0.1, {0xD0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x4C, 0x7D}},
  };
  for (const singlecase& c : cases) {
    const auto got = mbfdouble(c.value);
    EXPECT_EQ(bytes(got.data(), got.size()), c.want) << "value " << c.value;
  }
}

TEST(MbfTest, OutOfRangeValuesStayInTheFormat) {
  // Too small for the exponent: 0. Too large: the largest real, sign kept.
  const auto tiny = mbfsingle(1e-300);
  EXPECT_EQ(bytes(tiny.data(), 4), (std::vector<uint8_t>{0, 0, 0, 0}));
  const auto huge = mbfsingle(-1e300);
  EXPECT_EQ(bytes(huge.data(), 4), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
  const double inf = std::numeric_limits<double>::infinity();
  const auto plusinf = mbfsingle(inf);
  // Infinity takes the too-large path; only the clear sign bit, 0x7F, sets it apart from the
  // negative case above.
  EXPECT_EQ(bytes(plusinf.data(), 4), (std::vector<uint8_t>{0xFF, 0xFF, 0x7F, 0xFF}));
  const auto nan = mbfsingle(std::nan(""));
  EXPECT_EQ(bytes(nan.data(), 4), (std::vector<uint8_t>{0, 0, 0, 0}));
  // The sign is dropped as well, leaving eight zero bytes.
  const auto subnormal = mbfdouble(-0x1p-1074);
  EXPECT_EQ(bytes(subnormal.data(), 8), (std::vector<uint8_t>(8, 0)));
  const auto big = mbfdouble(1e300);
  EXPECT_EQ(bytes(big.data(), 8),
            (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF}));
}

}  // namespace
