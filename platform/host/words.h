// The words of a line: runs of bytes between blanks, tabs and the other
// C-locale spaces, as a stream's >> gives them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline bool wordspace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline std::vector<std::string> linewords(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  for (;;) {
    while (i < s.size() && wordspace(s[i])) ++i;
    if (i == s.size()) return out;
    const std::size_t start = i;
    while (i < s.size() && !wordspace(s[i])) ++i;
    out.emplace_back(s.substr(start, i - start));
  }
}

}  // namespace platform
