// What the fuzz targets share: a scratch directory entered as the current
// directory, the screen kept without a terminal, a whole-screen picture to
// compare, and the check that ends a run when a property fails.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/host/testscratch.h"
#include "platform/screen/screen.h"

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

// Hand the bytes to piece(in, n) in pieces of at most step bytes (0: all the
// rest at once), the first cut at first (0: none): the same bytes as one read
// or split where a line might split them.
template <class Piece>
void inpieces(const uint8_t* in, std::size_t n, std::size_t first, std::size_t step, Piece piece) {
  std::size_t at = 0;
  if (first > 0 && first < n) {
    piece(in, first);
    at = first;
  }
  while (at < n) {
    const std::size_t len = step == 0 || n - at < step ? n - at : step;
    piece(in + at, len);
    at += len;
  }
}

// The property of a reader of a stream: fed whole, split in two where the
// first byte says, or byte by byte, the results are the same, and no piece
// gave more than it had. piece(result, in, n) feeds one piece to a Result,
// which has a flag grew; same compares two results.
template <class Result, class Piece, class Same>
void checksplits(const uint8_t* data, std::size_t size, Piece piece, Same same) {
  if (size == 0) return;
  const auto feed = [&piece](const uint8_t* in, std::size_t n, std::size_t first,
                             std::size_t step) {
    Result r;
    inpieces(in, n, first, step,
             [&r, &piece](const uint8_t* p, std::size_t len) { piece(r, p, len); });
    return r;
  };
  const std::size_t cut = data[0] % size;
  const Result whole = feed(data + 1, size - 1, 0, 0);
  const Result split = feed(data + 1, size - 1, cut, 0);
  const Result bytewise = feed(data + 1, size - 1, 0, 1);
  check(!whole.grew && !split.grew && !bytewise.grew, "no piece gives more than it had");
  check(same(whole, split), "split in two = whole");
  check(same(whole, bytewise), "byte by byte = whole");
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
