#include "platform/host/inilines.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// Every item as "number:kind name|value", kinds S (section, "S!" not
// closed), E (entry) and O (other, with its text).
std::string items(std::string_view text, inicomments comments) {
  std::string out;
  readinilines(text, comments, [&out](const iniline& l) {
    out += std::to_string(l.number) + ":";
    if (l.what == iniline::section)
      out +=
          std::string(l.closed ? "S " : "S! ") + std::string(l.name) + "|" + std::string(l.value);
    else if (l.what == iniline::entry)
      out += "E " + std::string(l.name) + "|" + std::string(l.value);
    else
      out += "O " + std::string(l.text);
    out += " ";
    return true;
  });
  return out;
}

TEST(IniLines, GivesEachItemWithItsLineNumber) {
  const struct {
    std::string text;
    const char* wholeline;   // items with comments only at the start of a line
    const char* afterblank;  // items with comments also after a blank
  } rows[] = {
      {"\xEF\xBB\xBF[drives]\r\n\r\n; note\r\n  # note\r\nC = /srv/c \r\n",
       "1:S drives| 5:E C|/srv/c ", "1:S drives| 5:E C|/srv/c "},
      {"[ Door ]  ; first\n[door\n[a]b]\n", "1:S Door|; first 2:S! door| 3:S a|b] ",
       "1:S Door| 2:S! door| 3:S a|b] "},
      {"key = a;b #c\nk=v\t# tab\npass = Se#cret;1\n",
       "1:E key|a;b #c 2:E k|v\t# tab 3:E pass|Se#cret;1 ",
       "1:E key|a;b 2:E k|v 3:E pass|Se#cret;1 "},
      {"= value\nempty =\njust words\nx\n", "1:E |value 2:E empty| 3:O just words 4:O x ",
       "1:E |value 2:E empty| 3:O just words 4:O x "},
      // A mark later in the text is no mark; a lone CR ends no line.
      {"a = 1\n\xEF\xBB\xBF[s]\na = 1\rb = 2", "1:E a|1 2:O \xEF\xBB\xBF[s] 3:E a|1\rb = 2 ",
       "1:E a|1 2:O \xEF\xBB\xBF[s] 3:E a|1\rb = 2 "},
      {"", "", ""},
      {"\f\v \t\n[", "2:S! | ", "2:S! | "},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(items(row.text, inicomments::wholeline), row.wholeline) << row.text;
    EXPECT_EQ(items(row.text, inicomments::afterblank), row.afterblank) << row.text;
  }
}

TEST(IniLines, StopsWhenTheCallerSaysSo) {
  int seen = 0;
  readinilines("a = 1\nb = 2\nc = 3\n", inicomments::wholeline, [&seen](const iniline& l) {
    ++seen;
    return l.number < 2;
  });
  EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace platform
