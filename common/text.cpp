/*
 * Small text helpers that do not depend on each other. They return new text or a number, except
 * replacechar, which edits its argument in place.
 */
#include <string>

#include "common/helpers.h"

std::string trimtext(std::string_view s) { return std::string(trimview(s)); }

std::string uppertext(std::string_view s) {
  std::string t(s);
  for (char& c : t) c = upperletter(c);
  return t;
}

std::string inttext(int16_t v) { return std::to_string(v); }

std::string longtext(int32_t v) { return std::to_string(v); }

std::string twodigits(int v) {
  const std::string t = std::to_string(v);
  // 7 gives "07"; 123 and -5 stay as they are.
  return t.size() == 1 ? "0" + t : t;
}

int digitpair(std::string_view s, std::size_t at) {
  // Gives 0 unless two characters remain at this position; they are taken as digits unchecked.
  if (at + 1 >= s.size()) return 0;
  return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

// The space stands where a minus sign would: 5 gives " 5".
std::string numtext(long v) { return v < 0 ? std::to_string(v) : " " + std::to_string(v); }

int16_t countmatch(std::string_view text, std::string_view pattern) {
  if (text.empty() || pattern.empty()) return 0;
  const std::size_t n = pattern.size();
  int16_t count = 0;
  std::size_t at = 0;
  while (text.size() - at >= n) {
    bool same = true;
    for (std::size_t i = 0; i < n && same; ++i)
      same = pattern[i] == '?' || pattern[i] == text[at + i];
    if (same) {
      if (count < INT16_MAX) ++count;
      // Matches do not overlap: "aa" is counted twice in "aaaa", not three times.
      at += n;
    } else {
      ++at;
    }
  }
  return count;
}

void replacechar(std::string& text, std::string_view from, std::string_view to) {
  if (text.empty() || from.empty() || to.empty()) return;
  for (char& c : text)
    if (c == from[0]) c = to[0];
}

std::string commandtail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    tail += ' ';
    tail += argv[i];
  }
  return tail;
}
