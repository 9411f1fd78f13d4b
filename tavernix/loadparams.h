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
  // The bytes after the text are NUL, so the whole key compares at once.
  bool operator==(const optionkey& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};
static_assert(sizeof(optionkey) == 4 && sizeof(optionkey::text) == 3, "a key is 4 packed bytes");

// The key of an option or a typed selection: false when the text, trimmed,
// is longer than any option can be (it then matches none).
inline bool makeoptionkey(std::string_view text, optionkey& key) {
  // The usual field of a games record, the option from its first column:
  // only the end is trimmed (this runs once per record).
  if (text.size() == sizeof key.text && !trimmedbyte(text[0])) {
    const int length = !trimmedbyte(text[2]) ? 3 : !trimmedbyte(text[1]) ? 2 : 1;
    key.text[0] = upperletter(text[0]);
    key.text[1] = length > 1 ? upperletter(text[1]) : '\0';
    key.text[2] = length > 2 ? upperletter(text[2]) : '\0';
    key.length = static_cast<uint8_t>(length);
    return true;
  }
  const std::string_view t = trimview(text);
  if (t.size() > sizeof key.text) return false;
  for (std::size_t j = 0; j < sizeof key.text; ++j)
    key.text[j] = j < t.size() ? upperletter(t[j]) : '\0';
  key.length = static_cast<uint8_t>(t.size());
  return true;
}

// Entry i - 1 holds the option of games record i.
using optionlist = std::vector<optionkey>;

// Parameter record of the file name into dorparm.tavernix (fatal 8 or 5 when
// it cannot be used). size: the file's size as a search just found it, or
// kSizeUnknown to search.
constexpr int32_t kSizeUnknown = -2;
void loadparamfile(const std::string& name, int32_t size = kSizeUnknown);
// Option list from the games file named by the loaded record (fatal 7 when missing).
optionlist loadgamesfile();
// Record i (from 1) of the games file named in dorparm.tavernix.gamefile
// (a fault when the file has gone since start-up).
void readgamerecord(long i, gamrecord& rec);
