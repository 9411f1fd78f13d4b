// The parameter-file and games-file loaders, and the re-reading of one games
// record when a selection matches.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/gamrecord.h"
#include "common/helpers.h"

// A door's option as a selection is matched with it: upper-cased and
// trimmed, so at most the field's three characters. Kept in place: a games
// file of ten thousand doors makes a list of 40 KB.
struct optionkey {
  char text[sizeof(gamrecord::option)] = {};
  uint8_t length = 0;
  std::string_view view() const { return std::string_view(text, length); }
  // The bytes after the text are NUL, so a fixed-size compare is exact.
  bool operator==(const optionkey& o) const {
    return length == o.length && std::memcmp(text, o.text, sizeof text) == 0;
  }
};

// The key of an option or a typed selection: false when the text, trimmed,
// is longer than any option can be (it then matches none).
inline bool makeoptionkey(std::string_view text, optionkey& key) {
  const std::string_view t = trimview(text);
  if (t.size() > sizeof key.text) return false;
    // Unrolled: this runs once per games record.
#pragma GCC unroll 4
  for (std::size_t j = 0; j < sizeof key.text; ++j)
    key.text[j] = j < t.size() ? upperletter(t[j]) : '\0';
  key.length = static_cast<uint8_t>(t.size());
  return true;
}

// Entry i - 1 holds the option of games record i.
using optionlist = std::vector<optionkey>;

// Parameter record into dorparm.tavernix (fatal 8 or 5 when it cannot be used).
void loadparamfile();
// Option list from the games file named by the loaded record (fatal 7 when missing).
optionlist loadgamesfile();
// Record i (from 1) of the games file named in dorparm.tavernix.gamefile
// (a fault when the file has gone since start-up).
void readgamerecord(long i, gamrecord& rec);
