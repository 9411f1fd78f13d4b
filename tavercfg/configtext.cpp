/*
 * Converts parameter and games files between fixed-size binary records and INI-like text, and runs
 * the --export and --import commands on top of that. Both directions walk a record through the
 * field tables prmfields and gamfields: writing passes a visitor that prints each field, reading
 * one that sets the field whose name matches the key. An import writes its target only after the
 * whole text has parsed and a --menus file, if named, has been checked. Refusals travel up as
 * strings until a command prints them.
 */
#include "tavercfg/configtext.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>

#include "common/gamrecord.h"
#include "common/helpers.h"
#include "common/prmrecord.h"
#include "common/typetexts.h"
#include "platform/fossil/driver.h"
#include "platform/host/dosdir.h"
#include "platform/host/dosfile.h"
#include "platform/host/fault.h"
#include "platform/host/inilines.h"
#include "platform/host/stdoutput.h"
#include "tavercfg/gamelists.h"
#include "tavercfg/gamesfile.h"
#include "tavercfg/menufiles.h"
#include "tavercfg/picklists.h"
#include "tavercfg/prmfile.h"

namespace {

// either stands for a name with neither extension; then the size decides on export and the
// sections decide on import.
enum class filekind { prm, gam, either };

filekind namekind(const std::string& name) {
  const std::string n = uppertext(name);
  // The length test comes first because the subtraction would wrap round for a name shorter than
  // the extension.
  const auto ends = [&n](std::string_view ext) {
    return n.size() >= ext.size() && n.compare(n.size() - ext.size(), ext.size(), ext) == 0;
  };
  if (ends(".PRM")) return filekind::prm;
  if (ends(".GAM")) return filekind::gam;
  return filekind::either;
}

// The carriage return counts as a blank, so lines ending in CR LF read like the others.
bool blankchar(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view blanktrim(std::string_view s) {
  while (!s.empty() && blankchar(s.front())) s.remove_prefix(1);
  while (!s.empty() && blankchar(s.back())) s.remove_suffix(1);
  return s;
}

bool printable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

// ---------------------------------------------------------------- writing

// A list text with its runs of blanks made one ("Generic Door.Sys").
std::string squeezed(const char* s) {
  // A blank is copied only after a non-blank, so leading ones vanish and at most one is left at
  // the end to drop.
  std::string t;
  for (; *s != '\0'; ++s)
    if (*s != ' ' || (!t.empty() && t.back() != ' ')) t += *s;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// A code without a table entry still gets a label, so a record that holds one can be exported.
std::string bbslabel(int code) {
  const bbstypetext* t = bbstypetextfor(code);
  return t ? squeezed(t->listtext) : "no such BBS type: no caller file is read";
}

std::string doorlabel(int code) {
  const doortypetext* t = doortypetextfor(code);
  return t ? squeezed(t->listtext) : "no such door type";
}

// Plain texts go as they are; the rest in quotes with escapes.
bool plaintext(const std::string& t) {
  // These first characters would be trimmed, or taken for a quote or a comment, when read back. An
  // empty text needs its quotes because a bare empty value means a field of NULs.
  if (t.empty() || t[0] == ' ' || t[0] == '"' || t[0] == ';' || t[0] == '#') return false;
  return std::all_of(t.begin(), t.end(), [](char c) { return printable(static_cast<uint8_t>(c)); });
}

// Writes what readtext undoes: a quote or backslash gets a backslash in front, and a byte outside
// printable ASCII becomes hex, so E9h goes out as \xE9.
std::string quotedtext(const std::string& t) {
  std::string q = "\"";
  for (char c : t) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      q += '\\';
      q += c;
    } else if (printable(b)) {
      q += c;
    } else {
      // Backslash, x, two digits and the closing NUL make five.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      q += hex;
    }
  }
  return q + '"';
}

// First pass over a field table: it looks at the names alone, to find the longest. The width is a
// reference because the visitor is a temporary and the result must reach writesection's variable.
struct keywidth {
  std::size_t& width;
  template <class F>
  void operator()(const char* name, std::size_t, const F&) const {
    width = std::max(width, std::strlen(name));
  }
};

// Second pass over a field table: prints one "key = value" line per field, choosing the form by
// the field's type through the overloads below.
struct fieldwriter {
  std::string& out;
  std::size_t width;          // keys are padded to it
  const char* namedkey;       // the number named in a comment
  std::string (*label)(int);  // its name

  void put(const char* key, const std::string& value) const {
    std::string k = key;
    // width is that of the longest key, so this pads and does not cut.
    k.resize(width, ' ');
    out += k + " =" + (value.empty() ? "" : " " + value) + "\n";
  }
  void number(const char* key, long v) const {
    std::string s = std::to_string(v);
    // The name goes out as a trailing comment, which readnumber accepts and ignores when the text
    // comes back.
    if (std::strcmp(key, namedkey) == 0) s += "  ; " + label(static_cast<int>(v));
    put(key, s);
  }
  void operator()(const char* key, std::size_t, const int16_t& v) const { number(key, v); }
  void operator()(const char* key, std::size_t, const int32_t& v) const { number(key, v); }
  template <std::size_t N>
  void operator()(const char* key, std::size_t, const textfield<N>& f) const {
    // A field of NULs, never assigned, is written with nothing after the equals sign; readtext
    // reports that as nul and the NULs are restored. Blanks are a different content and go out
    // quoted.
    if (std::all_of(f.begin(), f.end(), [](char c) { return c == '\0'; })) return put(key, "");
    const std::string t = fieldrtrim(f);
    put(key, plaintext(t) ? t : quotedtext(t));
  }
};

// Walks the table twice over the same record, first to measure the keys and then to write them, so
// that the equals signs line up.
template <class R, class T>
void writesection(std::string& out, const char* section, const R& r, T table, const char* namedkey,
                  std::string (*label)(int)) {
  std::size_t width = 0;
  table(r, keywidth{width});
  out += std::string("[") + section + "]\n";
  table(r, fieldwriter{out, width, namedkey, label});
}

// ---------------------------------------------------------------- reading

// After a number or a closing quote only a comment may follow.
bool endsclean(std::string_view rest) {
  rest = blanktrim(rest);
  return rest.empty() || rest[0] == ';' || rest[0] == '#';
}

// Reads an optional sign and digits, after which only blanks or a comment may stand: "-5 ; x"
// gives -5, while "12ab" and a lone "+" are refused. n is set only on success; otherwise why holds
// the reason.
bool readnumber(std::string_view v, long lo, long hi, long& n, std::string& why) {
  std::size_t at = 0;
  const bool minus = at < v.size() && v[at] == '-';
  if (at < v.size() && (v[at] == '-' || v[at] == '+')) ++at;
  const std::size_t digits = at;
  long value = 0;
  bool big = false;
  // Once the value is capped the digits are still walked, so that at ends behind the number for
  // the check of the rest and for the message.
  for (; at < v.size() && v[at] >= '0' && v[at] <= '9'; ++at) {
    value = value * 10 + (v[at] - '0');
    if (value > 99999999999L) {  // far outside any field: stop growing
      big = true;
      value = 99999999999L;
    }
  }
  if (at == digits || !endsclean(v.substr(at))) {
    why = v.empty() ? "a number is needed" : "\"" + std::string(v) + "\" is not a whole number";
    return false;
  }
  if (minus) value = -value;
  if (big || value < lo || value > hi) {
    why = std::string(v.substr(0, at)) + " is outside " + std::to_string(lo) + ".." +
          std::to_string(hi);
    return false;
  }
  n = value;
  return true;
}

// The text of a value; nul when it is empty (a field never assigned).
bool readtext(std::string_view v, std::size_t width, std::string& t, bool& nul, std::string& why) {
  t.clear();
  nul = v.empty();
  // A bare value is taken whole, so a ; inside it is text; only a quoted value may have a comment
  // after it.
  if (v.empty() || v[0] != '"') {
    for (char c : v)
      if (!printable(static_cast<uint8_t>(c))) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<uint8_t>(c));
        why = std::string("byte ") + hex + "h is not plain ASCII: write it as \\x" + hex +
              " inside quotes";
        return false;
      }
    t = std::string(v);
  } else {
    std::size_t at = 1;
    // at stands on the character being read. An escape moves it on to its own last character and
    // the loop's step does the rest.
    for (;; ++at) {
      if (at >= v.size()) {
        why = "the quote is not closed";
        return false;
      }
      const char c = v[at];
      if (c == '"') break;
      if (!printable(static_cast<uint8_t>(c))) {
        why = "a byte that is not plain ASCII: write it as \\xNN";
        return false;
      }
      if (c != '\\') {
        t += c;
        continue;
      }
      if (at + 1 >= v.size()) {
        why = "the quote is not closed";
        return false;
      }
      const char e = v[at + 1];
      if (e == '"' || e == '\\') {
        t += e;
        ++at;
        continue;
      }
      // Near the end of the value this can be shorter than two characters, hence the size test
      // below.
      const std::string hex(v.substr(std::min(at + 2, v.size()), 2));
      if (e != 'x' || hex.size() != 2 || !std::isxdigit(static_cast<uint8_t>(hex[0])) ||
          !std::isxdigit(static_cast<uint8_t>(hex[1]))) {
        why = "unknown escape (the escapes are \\\\, \\\" and \\xNN)";
        return false;
      }
      t += static_cast<char>(std::stoi(hex, nullptr, 16));
      // Three here and one from the loop pass the four characters of \xNN.
      at += 3;
    }
    if (!endsclean(v.substr(at + 1))) {
      why = "text after the closing quote";
      return false;
    }
  }
  // The width is checked after the escapes are undone, so \xE9 counts as one character and not
  // four.
  if (t.size() > width) {
    why = std::to_string(t.size()) + " characters do not fit in " + std::to_string(width);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- codes

using codelist = std::vector<long>;

// An on/off list of the editor ("On", "Off"; "Lowest", "Follow BBS").
codelist onoffcodes(const std::vector<std::string>& items) {
  codelist c;
  // Choices count from 1 and entry 0 is skipped: a list of three items gives onoffvalue(1) and
  // onoffvalue(2).
  for (int i = 1; i < static_cast<int>(items.size()); ++i) c.push_back(onoffvalue(i));
  return c;
}

// The values a code field may hold: those the editor's lists and the shared
// type tables offer, so that a slip in the text cannot make a node that
// fails every caller. Keys in upper case.
const std::map<std::string, codelist>& prmcodes() {
  // Built on the first call and kept. A number field with no entry here is held only to the range
  // of its type.
  static const std::map<std::string, codelist> codes = [] {
    std::map<std::string, codelist> c;
    c["BBSTYPE"].push_back(0);  // no caller file is read (a node for one-shot hand-offs)
    for (const bbstypetext& t : kBbsTypeTexts) c["BBSTYPE"].push_back(t.code);
    // The local port itself is an allowed value, so the bound is included.
    for (long port = 0; port <= platform::kFossilLocalPort; ++port) c["COMPORT"].push_back(port);
    for (int i = 1; i < static_cast<int>(lockedlist().size()); ++i)
      c["LOCKED"].push_back(lockedvalue(i));
    c["SNOOP"] = onoffcodes(snooplist());
    c["HELPLEVEL"] = onoffcodes(helplevellist());
    return c;
  }();
  return codes;
}

const std::map<std::string, codelist>& doorcodes() {
  static const std::map<std::string, codelist> codes = [] {
    std::map<std::string, codelist> c;
    for (const doortypetext& t : kDoorTypeTexts) c["DOORTYPE"].push_back(t.code);
    c["ACTIVE"] = {yesnovalue(true), yesnovalue(false)};
    return c;
  }();
  return codes;
}

// "-1, 0" or "0, 300, 1200", with runs of three or more as "0..18".
std::string codestext(codelist c) {
  // Runs can be seen only in sorted codes; the list is a copy, so the caller's order stays as it
  // was.
  std::sort(c.begin(), c.end());
  std::string out;
  // i starts a run and j ends it. For 0, 1, 2, 300 the first run ends at 2 and gives "0..2", then
  // ", 300" follows. For -1, 0 the run is too short, j falls back to i, and the two are written
  // one by one.
  for (std::size_t i = 0; i < c.size();) {
    std::size_t j = i;
    while (j + 1 < c.size() && c[j + 1] == c[j] + 1) ++j;
    if (j < i + 2) j = i;
    out += (out.empty() ? "" : ", ") + std::to_string(c[i]);
    if (j > i) out += ".." + std::to_string(c[j]);
    i = j + 1;
  }
  return out;
}

// ---------------------------------------------------------------- setting fields

// Sets the field named key (any case) from the value text.
struct fieldsetter {
  // A reference to the caller's string, and the value is a view into the line, so a setter must
  // not outlive the parseline call that made it.
  const std::string& key;  // upper case
  std::string_view value;
  const std::map<std::string, codelist>& codes;  // of the section's record
  bool found = false;
  std::string why;

  // Claims the field when its name is the key. found is set even if the value is refused later,
  // which lets parseline tell an unknown key from a bad value.
  bool mine(const char* name) {
    if (found || uppertext(name) != key) return false;
    found = true;
    return true;
  }
  template <class I>
  void number(const char* name, I& v, long lo, long hi) {
    // The number is read into a long first, and the field changes only after both the range and
    // the list of codes have passed.
    long n = 0;
    if (!mine(name) || !readnumber(value, lo, hi, n, why)) return;
    const auto list = codes.find(key);
    if (list != codes.end() &&
        std::find(list->second.begin(), list->second.end(), n) == list->second.end()) {
      why = std::to_string(n) + " is none of the values allowed: " + codestext(list->second);
      return;
    }
    v = static_cast<I>(n);
  }
  void operator()(const char* name, std::size_t, int16_t& v) {
    number(name, v, INT16_MIN, INT16_MAX);
  }
  void operator()(const char* name, std::size_t, int32_t& v) {
    number(name, v, INT32_MIN, INT32_MAX);
  }
  template <std::size_t N>
  void operator()(const char* name, std::size_t, textfield<N>& f) {
    std::string t;
    bool nul = false;
    if (!mine(name) || !readtext(value, N, t, nul, why)) return;
    // An empty value brings back the fill of NULs; a quoted empty text goes through setfield
    // instead.
    if (nul)
      f.fill('\0');
    else
      setfield(f, t);
  }
};

// What is carried from line to line. A text holds either one [prm] or a number of [door] sections,
// and current says which record the next entry goes to.
struct parsed {
  bool hasprm = false;
  int prmline = 0;
  prmrecord prm;
  std::vector<gamrecord> doors;
  enum { none, inprm, indoor } current = none;
  std::map<std::string, int> seen;  // keys of the current section, with their lines
};

// One line into the parse; "" when it is fine, else why not.
std::string parseline(const platform::iniline& line, parsed& p) {
  // A section line starts a new record and makes it current; the entries after it are set in that
  // record.
  if (line.what == platform::iniline::section) {
    if (!line.closed) return "`" + std::string(line.text) + "` has no closing `]`";
    if (!endsclean(line.value))
      return "`" + std::string(line.text) + "` has text after its `]` (a section line is [name])";
    const std::string name = uppertext(line.name);
    // Keys are unique within one section only, so the next [door] may use the same ones again.
    p.seen.clear();
    if (name == "PRM") {
      if (p.hasprm)
        return "a second [prm] section (first on line " + std::to_string(p.prmline) + ")";
      if (!p.doors.empty()) return "[prm] after [door]: a file is one or the other";
      p.hasprm = true;
      p.prmline = line.number;
      // The record starts from the defaults, so a key left out of the text keeps its default
      // value. newgame does the same for a door.
      p.prm = defaultprm();
      p.current = parsed::inprm;
    } else if (name == "DOOR") {
      if (p.hasprm) return "[door] after [prm]: a file is one or the other";
      p.doors.push_back(newgame());
      p.current = parsed::indoor;
    } else {
      return "unknown section [" + std::string(line.name) + "] (the sections are [prm] and [door])";
    }
    return "";
  }
  if (line.what != platform::iniline::entry) return "a line is key = value, [section] or ; comment";
  const std::string keytext(line.name);
  const std::string key = uppertext(keytext);
  if (p.current == parsed::none) return keytext + " is outside a section";
  fieldsetter set{key, line.value, p.current == parsed::inprm ? prmcodes() : doorcodes(), false,
                  std::string()};
  if (p.current == parsed::inprm)
    prmfields(p.prm, set);
  else
    gamfields(p.doors.back(), set);
  const char* section = p.current == parsed::inprm ? "[prm]" : "[door]";
  // The table walk visits the fields and stays silent when none matches, so an unknown key shows
  // only afterwards.
  if (!set.found) return "unknown key " + keytext + " in " + section;
  if (!set.why.empty()) return keytext + ": " + set.why;
  // emplace leaves an existing entry alone, so at->second is the line of the first use. The second
  // value is already in the record by then, but the error makes configbytes fail before any bytes
  // are made.
  const auto [at, fresh] = p.seen.emplace(key, line.number);
  if (!fresh) return keytext + " given twice (first on line " + std::to_string(at->second) + ")";
  return "";
}

// ---------------------------------------------------------------- commands

void complain(const std::string& message) { platform::stderrwrite("tavercfg: " + message + "\n"); }

// A .GAM of 65535 records as text stays well below this.
constexpr std::size_t kTextLimit = 64u << 20;

// The named file's bytes, or false after saying why not.
bool readnamed(const std::string& file, std::string& bytes) {
  switch (platform::readregularfile(file, kTextLimit, bytes)) {
    case platform::readresult::read:
      return true;
    case platform::readresult::missing:
      complain(file + ": no such file");
      break;
    case platform::readresult::notregular:
      complain(file + ": not a regular file");
      break;
    case platform::readresult::toolarge:
      complain(file + ": larger than 64 MiB, more than any parameter or games file as text");
      break;
  }
  return false;
}

int exportcommand(const std::string& file) {
  std::string bytes, text, error;
  if (!readnamed(file, bytes)) return 1;
  // The whole text is built before any of it is printed, so a refused file puts nothing on
  // standard output.
  if (!configtext(file, bytes, text, error)) {
    complain(error);
    return 1;
  }
  return platform::stdoutwrite(text) ? 0 : 1;
}

// The parameter record whose menu files --menus writes: the one imported when
// prmfile is the file written, else prmfile's, which must name that file as
// its games file. "" when found, else why not.
std::string menusrecord(const std::string& prmfile, const std::string& file,
                        const std::string& bytes, prmrecord& prm) {
  // The size alone tells the two kinds apart: 564 is not a multiple of 293, so no number of games
  // records has the length of a parameter file.
  const bool importsprm = bytes.size() == kPrmLength;
  if (platform::samedosfile(prmfile, file)) {
    if (!importsprm) return "--menus names " + file + ", a games file: name the parameter file";
    // Taken from the new bytes, because the file on disk still has its old content at this point.
    prm.load(reinterpret_cast<const uint8_t*>(bytes.data()));
    return "";
  }
  if (importsprm) return "--menus with a parameter file names that file itself (" + file + ")";
  std::string reason;
  switch (loadprm(prmfile, prm, reason)) {
    case loadresult::loaded:
      break;
    case loadresult::empty:
      return prmfile + ": an empty file, not a parameter file";
    case loadresult::badversion:
      return prmfile + ": not a version 2 parameter file";
    case loadresult::unreadable:
      return prmfile + ": " + reason;
  }
  // The sample menus are for the games file this record names, so importing a different one is
  // refused.
  const std::string games = fieldtrim(prm.gamefile);
  if (!platform::samedosfile(games, file))
    return prmfile + " names the games file " + games + ", not " + file;
  return "";
}

int importcommand(const std::string& textfile, const std::string& file,
                  const std::string& menusprm) {
  std::string text, bytes, error;
  if (!readnamed(textfile, text)) return 1;
  if (!configbytes(file, text, bytes, error)) {
    complain(textfile + ": " + error + "; " + file + " not written");
    return 1;
  }
  prmrecord prm;
  // Checked before the target is replaced, so a wrong --menus name leaves the file as it was.
  if (!menusprm.empty()) {
    error = menusrecord(menusprm, file, bytes, prm);
    if (!error.empty()) {
      complain(error + "; " + file + " not written");
      return 1;
    }
  }
  // One 564-byte record is a parameter file; games records hold door passwords.
  if (bytes.size() == kPrmLength)
    platform::dosreplacefile(file, bytes);
  else
    writegamesbytes(file, bytes);
  if (menusprm.empty()) return 0;
  // The files the editor's closing question writes, for the games file now in place.
  int status = 0;
  // A menu file that could not be written makes the status 1, but the loop goes on with the others
  // and the imported file stays in place.
  for (const menuline& line : writesamplemenulines(prm)) {
    if (line.written) {
      platform::stdoutwrite(line.text + "\n");
    } else {
      complain(line.text);
      status = 1;
    }
  }
  return status;
}

}  // namespace

// The extension in name fixes the kind and the size must then fit it; without a known extension
// the size picks the kind. text is left alone on failure.
bool configtext(const std::string& name, const std::string& bytes, std::string& text,
                std::string& error) {
  const filekind kind = namekind(name);
  const std::string size = std::to_string(bytes.size()) + " bytes";
  // Zero bytes count as whole games records, so an empty games file is accepted and comes out as
  // the heading comment alone.
  const bool prmsize = bytes.size() == kPrmLength, gamsize = bytes.size() % kGamLength == 0;
  if (kind == filekind::prm && !prmsize) {
    error = name + ": a parameter file is one record of 564 bytes, not " + size;
    return false;
  }
  if (kind == filekind::gam && !gamsize) {
    error = name + ": a games file is whole records of 293 bytes, not " + size;
    return false;
  }
  if (!prmsize && !gamsize) {
    error = name + ": " + size + " is neither a parameter file (564) nor games records (293 each)";
    return false;
  }
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  text.clear();
  if (kind == filekind::prm || (kind == filekind::either && prmsize)) {
    prmrecord r;
    r.load(p);
    text = "; Tavernix parameter file (tavercfg --import makes it from this text)\n";
    writesection(
        text, "prm", r, [](const prmrecord& x, auto&& v) { prmfields(x, v); }, "bbstype", bbslabel);
    return true;
  }
  text = "; Tavernix games file: one [door] section per door, in file order\n";
  // Only whole records get this far, so each step of 293 bytes lands on the start of a record and
  // the last one ends with the data.
  for (std::size_t at = 0; at < bytes.size(); at += kGamLength) {
    gamrecord g;
    g.load(p + at);
    text += "\n";
    writesection(
        text, "door", g, [](const gamrecord& x, auto&& v) { gamfields(x, v); }, "doortype",
        doorlabel);
  }
  return true;
}

// Parses the whole text first and then compares the sections found with the kind that name asks
// for. bytes is filled only when both agree, so a failure leaves it as it was.
bool configbytes(const std::string& name, const std::string& text, std::string& bytes,
                 std::string& error) {
  parsed p;
  error.clear();
  platform::readinilines(text, platform::inicomments::wholeline,
                         [&](const platform::iniline& line) {
                           // The reason is kept with its line number in front, and a bad line
                           // returns false to the reader.
                           const std::string why = parseline(line, p);
                           if (!why.empty())
                             error = "line " + std::to_string(line.number) + ": " + why;
                           return why.empty();
                         });
  if (!error.empty()) return false;
  const filekind kind = namekind(name);
  // With neither extension the sections decide. A text without sections is accepted unless the
  // name ends in .PRM, and gives zero bytes, a games file without doors.
  if (kind == filekind::prm && !p.hasprm) {
    error = name + " is a parameter file: the text needs a [prm] section";
    return false;
  }
  if (kind == filekind::gam && p.hasprm) {
    error = "line " + std::to_string(p.prmline) + ": " + name +
            " is a games file: the text needs [door] sections";
    return false;
  }
  if (p.hasprm) {
    // store writes through a bare pointer, so the string must have its full length first.
    bytes.assign(kPrmLength, '\0');
    p.prm.store(reinterpret_cast<uint8_t*>(bytes.data()));
    return true;
  }
  // Doors keep the order of the text: two of them make 586 bytes, the second starting at offset
  // 293.
  bytes.assign(p.doors.size() * kGamLength, '\0');
  for (std::size_t i = 0; i < p.doors.size(); ++i)
    p.doors[i].store(reinterpret_cast<uint8_t*>(bytes.data() + i * kGamLength));
  return true;
}

bool configtextswitch(const std::string& arg) { return arg == "--export" || arg == "--import"; }

int configtextcommand(const std::vector<std::string>& args) {
  const bool exporting = args.size() == 2 && args[0] == "--export";
  // --menus is recognised only after the text and the target, and needs a name behind it, which
  // makes five arguments; four are a usage error.
  const bool importing =
      (args.size() == 3 || (args.size() == 5 && args[3] == "--menus")) && args[0] == "--import";
  if (!exporting && !importing) {
    platform::stderrwrite(
        "usage: tavercfg --export FILE\n       tavercfg --import TEXT FILE [--menus PRM]\n");
    // The status is 2 for wrong usage, 1 for a command that failed and 0 for success.
    return 2;
  }
  // A fault thrown while reading or writing becomes a message and status 1 here instead of leaving
  // the function.
  try {
    return exporting ? exportcommand(args[1])
                     : importcommand(args[1], args[2], args.size() == 5 ? args[4] : "");
  } catch (const platform::fault& f) {
    complain(f.what);
    return 1;
  }
}
