/*
 * Accepts or refuses a DOS path in one pass over its characters, remembering only the previous
 * character and whether a dot has been seen; the first breach ends the test.
 */
#include "tavercfg/filename.h"

#include <cstring>

namespace {

constexpr std::size_t kMaxName = 64;

bool driveletter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

int16_t filenametest(std::string_view name) {
  if (name.empty() || name.size() > kMaxName) return 0;
  bool dot = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const char prev = i > 0 ? name[i - 1] : '\0';
    switch (c) {
      case '.':
        if (i == 0 || prev == '\\' || prev == ':' || dot) return 0;
        dot = true;
        break;
      case '\\':
        // A dot already seen would belong to a directory: "dir.d\x.log" fails at this backslash.
        if (dot || prev == '\\') return 0;
        break;
      case ':':
        if (i != 1 || !driveletter(prev)) return 0;
        break;
      default:
        if (c < 33 || c == '"' || c == '/' || c == '[' || c == ']') return 0;
        // NUL has been refused by the line above, which matters because strchr would find it.
        if (std::strchr("*?|<>+=;,", c) != nullptr) return 0;
    }
  }
  const char lastchar = name.back();
  return lastchar == ':' || lastchar == '\\' ? 0 : -1;
}
