/*
 * Both scans of a text go left to right and take a percent pair whole, so nodemark finds the first
 * mark that nodepath would replace.
 */
#include "common/nodetext.h"

int parsenodenumber(std::string_view text) {
  // At most three digits, so node stays within 999 and cannot overflow: "007" gives 7, "256" gives
  // 0.
  if (text.empty() || text.size() > 3) return 0;
  int node = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    node = node * 10 + (c - '0');
  }
  return node <= 255 ? node : 0;
}

std::string nodepath(std::string_view text, int node) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '%' && (next == 'N' || next == 'n')) {
      out += std::to_string(node);
      ++i;
    } else if (text[i] == '%' && next == '%') {
      out += '%';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::size_t nodemark(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (text[i + 1] == 'N' || text[i + 1] == 'n') return i;
    // Steps over the pair: "%%N" has no mark, "%%%N" has one at 2.
    if (text[i + 1] == '%') ++i;
  }
  return std::string_view::npos;
}

bool pernode(std::string_view text) { return nodemark(text) != std::string_view::npos; }
