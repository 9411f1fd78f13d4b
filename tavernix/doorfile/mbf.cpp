#include "tavernix/doorfile/mbf.h"

#include <cmath>

namespace {

// Encode with a mantissa of mantbits bits (hidden bit included) into n bytes.
// NaN and values too small for the exponent give 0; values too large give
// the largest real of that sign (the format has no infinity).
template <std::size_t N>
std::array<uint8_t, N> mbfencode(double value, int mantbits) {
  std::array<uint8_t, N> out{};
  if (std::isnan(value) || value == 0.0) return out;
  const bool negative = value < 0;
  int exponent = 0;
  double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
  uint64_t mantissa = std::isinf(value)
                          ? (uint64_t{1} << mantbits)
                          : static_cast<uint64_t>(std::llround(std::ldexp(fraction, mantbits)));
  if (std::isinf(value)) exponent = 1000;
  if (mantissa >> mantbits) {  // rounding carried into a new bit
    mantissa >>= 1;
    ++exponent;
  }
  int biased = exponent + 128;
  if (biased <= 0) return out;
  if (biased > 255) {
    biased = 255;
    mantissa = (uint64_t{1} << mantbits) - 1;
  }
  mantissa &= ~(uint64_t{1} << (mantbits - 1));  // the hidden bit's place holds the sign
  if (negative) mantissa |= uint64_t{1} << (mantbits - 1);
  for (std::size_t i = 0; i + 1 < N; ++i) out[i] = static_cast<uint8_t>(mantissa >> (8 * i));
  out[N - 1] = static_cast<uint8_t>(biased);
  return out;
}

}  // namespace

std::array<uint8_t, 4> mbfsingle(double value) { return mbfencode<4>(value, 24); }

std::array<uint8_t, 8> mbfdouble(double value) { return mbfencode<8>(value, 56); }
