// Microsoft Binary Format reals, the number form of the PCBoard records:
// mantissa low bytes first, then sign and the high 7 mantissa bits, then the
// exponent biased by 129 (exponent byte 0 is the value 0).
#pragma once
#include <array>
#include <cstdint>

std::array<uint8_t, 4> mbfsingle(double value);  // 24-bit mantissa, rounded
std::array<uint8_t, 8> mbfdouble(double value);  // 56-bit mantissa
