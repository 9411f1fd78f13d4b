// Whole numbers of doubles without the C math library: floor and its kin
// live in libm when the compiler does not expand them, and loading libm
// costs every run of the menu a fifth of a millisecond. Exact for every
// double, as the library's own are.
#pragma once

namespace platform {

// 2^52: a double this large or larger is whole already.
constexpr double kAllWhole = 4503599627370496.0;

inline double floorof(double x) {
  if (!(x > -kAllWhole && x < kAllWhole)) return x;                 // whole already, or NaN
  const double t = static_cast<double>(static_cast<long long>(x));  // toward zero
  return t > x ? t - 1 : t;
}

inline double ceilof(double x) { return -floorof(-x); }

// The nearest whole number, a half to the even one (as nearbyint in the
// usual rounding mode).
inline double nearestof(double x) {
  if (!(x > -kAllWhole && x < kAllWhole)) return x;
  const double f = floorof(x), rest = x - f;
  if (rest != 0.5) return rest < 0.5 ? f : f + 1;
  return static_cast<long long>(f) % 2 == 0 ? f : f + 1;
}

}  // namespace platform
