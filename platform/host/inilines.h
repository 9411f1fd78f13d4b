// The lines of an INI-style text: what tavernix.ini and tavercfg's text form
// of the records share. Each reader keeps its own keys, values and messages;
// this only says which line is a section, which a key and value, and which
// neither, with its number.
#pragma once
#include <functional>
#include <string_view>

namespace platform {

struct iniline {
  enum kind { section, entry, other };
  kind what = other;
  int number = 0;          // counted from 1, blank and comment lines included
  std::string_view text;   // the whole line, trimmed (its comment cut where cut)
  std::string_view name;   // section: between "[" and "]"; entry: before "="; trimmed
  std::string_view value;  // section: after "]"; entry: after "="; trimmed
  bool closed = false;     // section: the "]" is there
};

enum class inicomments {
  // ";" or "#" first on a line; a reader that knows its values' quoting
  // finds comments after them itself.
  wholeline,
  // Also the rest of a line from a ";" or "#" after a blank or tab, so that
  // values such as paths and passwords may hold those characters.
  afterblank,
};

// Calls each for every line that is neither blank nor a comment, in order,
// until it returns false. A UTF-8 byte-order mark at the start is skipped;
// lines end in LF or CR LF; blanks are spaces, tabs, CR, FF and VT.
void readinilines(std::string_view text, inicomments comments,
                  const std::function<bool(const iniline&)>& each);

}  // namespace platform
