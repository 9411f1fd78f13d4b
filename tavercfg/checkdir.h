// The directory test of the path fields.
#pragma once
#include <cstdint>
#include <string>

constexpr int16_t kCheckOffer = 0;      // may offer to create a missing directory
constexpr int16_t kCheckTestOnly = -1;  // no questions

// -1 when the directory exists, 0 when it did not at the time of the test
// (even when it was made now). A path longer than 3 characters that ends in
// a backslash loses it and is upper-cased, in place.
int16_t checkdir(std::string& path, int16_t mode);
