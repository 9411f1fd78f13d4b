// What the fuzz targets share: a scratch directory entered as the current
// directory, the screen kept without a terminal, a whole-screen picture to
// compare, and the check that ends a run when a property fails.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/screen/screen.h"
#include "platform/host/testscratch.h"

namespace fuzzkit {

// A failed property: say which, then end as a crash so the input is kept.
inline void check(bool ok, const char* property) {
  if (ok) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

// Enter a fresh scratch directory once for the whole run (removed at exit).
inline const platform::testscratch& scratch() {
  static const platform::testscratch s(true);
  return s;
}

inline std::string_view bytes(const uint8_t* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Every cell (character and attribute) and the cursor, as one text.
inline std::string screenpicture() {
  std::string out;
  for (int row = 1; row <= platform::screenrows(); ++row)
    for (int col = 1; col <= platform::screencols(); ++col) {
      const platform::cell c = platform::screencell(row, col);
      out += static_cast<char>(c.ch);
      out += static_cast<char>(c.attr);
    }
  int row = 0, col = 0;
  platform::cursorget(row, col);
  return out + "@" + std::to_string(row) + "," + std::to_string(col);
}

}  // namespace fuzzkit
