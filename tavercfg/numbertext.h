// A number field's text read as a number.
#pragma once
#include <string>

// Blanks ignored, the longest number at the start read (nothing: 0), rounded
// to the nearest whole number with halves to even; false when the result is
// no finite number.
bool readnumber(const std::string& text, double& value);
