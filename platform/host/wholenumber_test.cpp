/*
 * Checks floorof, ceilof and nearestof against std::floor, std::ceil and std::nearbyint over one
 * table of doubles: halves of both signs, values around 2^52, infinities and the smallest
 * subnormals. NaN is checked apart, since it compares equal to nothing, itself included.
 */
#include "platform/host/wholenumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform {
namespace {

// The same answers as the C library, sign of zero aside.
TEST(WholeNumber, AgreesWithTheMathLibrary) {
  const double inf = std::numeric_limits<double>::infinity();
  // 0.49999999999999994 is the largest double below one half: adding 0.5 and taking the floor
  // would give 1, not 0.
  const double values[] = {0,
                           0.25,
                           0.5,
                           0.75,
                           1,
                           1.5,
                           2.5,
                           3.5,
                           -0.25,
                           -0.5,
                           -1.5,
                           -2.5,
                           86399.99,
                           86400,
                           1.0e15,
                           4.5e15,
                           -4.5e15,
                           9.0e15 + 1,
                           1.0e300,
                           -1.0e300,
                           inf,
                           -inf,
                           0x1p-1074,
                           -0x1p-1074,
                           0.49999999999999994,
                           1.7e9 + 0.5,
                           4503599627370495.5,
                           -4503599627370495.5};
  for (const double v : values) {
    SCOPED_TRACE(v);
    EXPECT_EQ(floorof(v), std::floor(v));
    EXPECT_EQ(ceilof(v), std::ceil(v));
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while -2.5 has floor -3, which
    // is odd, and gives -2.
    EXPECT_EQ(nearestof(v), std::nearbyint(v));
  }
  EXPECT_TRUE(std::isnan(floorof(std::nan(""))));
  EXPECT_TRUE(std::isnan(nearestof(std::nan(""))));
}

}  // namespace
}  // namespace platform
