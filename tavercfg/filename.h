// The file-name test of the name fields and "Save File As": an optional
// drive, directories and a file name, DOS rules, a dot only in the last part.
#pragma once
#include <cstdint>
#include <string_view>

// -1 valid, 0 invalid.
int16_t filenametest(std::string_view name);
