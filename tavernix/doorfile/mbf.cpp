#include "tavernix/doorfile/mbf.h"

#include <cstring>

namespace {

// Encode with a mantissa of mantbits bits (hidden bit included) into n bytes,
// from the bits of the IEEE double (exact, and no math library). NaN and
// values too small for the exponent give 0; values too large give the
// largest real of that sign (the format has no infinity).
template <std::size_t N>
std::array<uint8_t, N> mbfencode(double value, int mantbits) {
  std::array<uint8_t, N> out{};
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int stored = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (stored == 0x7FF && fraction != 0) return out;  // NaN
  // A subnormal is far below the smallest MBF real: 0, as is zero.
  if (stored == 0) return out;
  // value = 0.1fff... x 2^exponent, the 53 significant bits in full.
  int exponent = stored - 1022;
  const uint64_t full = (uint64_t{1} << 52) | fraction;
  uint64_t mantissa = 0;
  if (stored == 0x7FF) {  // infinity
    mantissa = uint64_t{1} << mantbits;
    exponent = 1000;
  } else if (mantbits >= 53) {
    mantissa = full << (mantbits - 53);
  } else {  // rounded, a half away from zero
    const int drop = 53 - mantbits;
    mantissa = (full + (uint64_t{1} << (drop - 1))) >> drop;
  }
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
