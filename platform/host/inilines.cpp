/*
 * Splits INI text into lines and hands those that matter to a callback as a section, an entry or
 * other text. A line is trimmed, dropped if empty or a comment, cut at a trailing comment when
 * asked, then classified. The views in an iniline point into the caller's text, so they are good
 * only while that text lives.
 */
#include "platform/host/inilines.h"

namespace platform {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool commentmark(char c) { return c == ';' || c == '#'; }

std::string_view withoutcomment(std::string_view line, inicomments comments) {
  if (comments == inicomments::afterblank) {
    for (std::size_t i = 1; i < line.size(); ++i)
      if (commentmark(line[i]) && (line[i - 1] == ' ' || line[i - 1] == '\t'))
        return trimmed(line.substr(0, i));
  }
  return line;
}

// The line must not be empty, since front() is read at once; readinilines skips empty lines before
// it gets here.
iniline classify(std::string_view line, int number) {
  iniline l;
  l.number = number;
  l.text = line;
  if (line.front() == '[') {
    l.what = iniline::section;
    const std::size_t close = line.find(']');
    l.closed = close != std::string_view::npos;
    // The first "]" closes: in "[a]b]" it is at index 2, so the name is the one character "a" and
    // the value "b]".
    l.name = trimmed(line.substr(1, l.closed ? close - 1 : std::string_view::npos));
    if (l.closed) l.value = trimmed(line.substr(close + 1));
    return l;
  }
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return l;
  l.what = iniline::entry;
  l.name = trimmed(line.substr(0, eq));
  l.value = trimmed(line.substr(eq + 1));
  return l;
}

}  // namespace

void readinilines(std::string_view text, inicomments comments,
                  const std::function<bool(const iniline&)>& each) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int number = 1;
  for (std::size_t at = 0; at <= text.size(); ++number) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trimmed(text.substr(at, end - at));
    at = end + 1;
    if (line.empty() || commentmark(line.front())) continue;
    const std::string_view kept = withoutcomment(line, comments);
    if (!each(classify(kept, number))) return;
  }
}

}  // namespace platform
