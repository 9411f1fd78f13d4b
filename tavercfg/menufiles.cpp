#include "tavercfg/menufiles.h"

#include "common/fields.h"
#include "common/helpers.h"
#include "platform/host/dosdir.h"
#include "platform/host/fault.h"
#include "tavercfg/gamesfile.h"

namespace {

constexpr const char* kHeading = "Welcome to the world of BBS games";
constexpr const char* kLineEnd = "\r\n";

// One colour in each of the three languages: the AVATAR colour command that
// the main program's renderer reads (attribute with its prefix byte), the
// ANSI sequence and the tag of the OECC source.
struct colour {
  const char* avatar;
  const char* ansi;
  const char* tag;
};

const colour kGrey = {"\x16\x01\x10\x87", "\x1b[0;1;30;40m", "[GRAY]"};
const colour kLightBlue = {"\x16\x01\x10\x89", "\x1b[0;1;34;40m", "[LIGHTBLUE]"};
const colour kYellow = {"\x16\x01\x10\x8e", "\x1b[0;1;33;40m", "[YELLOW]"};
const colour kCyan = {"\x16\x01\x10\x83", "\x1b[0;1;36;40m", "[CYAN]"};
const colour kLightGreen = {"\x16\x01\x10\x8a", "\x1b[0;1;32;40m", "[LIGHTGREEN]"};

// Clear screen: a form feed, then a blank repeated 23 times.
constexpr const char* kAvatarCls = "\x0c\x19\x20\x17";
constexpr const char* kAnsiCls = "\x1b[H\x1b[2J\x1b[J";
constexpr const char* kTagCls = "[CLS]";

// Remote Access menus are plain text: its ASCII menu has no control bytes.
bool plainascii(const prmrecord& prm) { return prm.bbstype == 3; }

std::string asciiheading(const prmrecord& prm) {
  if (plainascii(prm)) return std::string(20, ' ') + kHeading;
  return std::string(kGrey.avatar) + kAvatarCls + kLightBlue.avatar + kHeading;
}

std::string ansiheading() {
  return std::string(kGrey.ansi) + kAnsiCls + kLightBlue.ansi + std::string(24, ' ') + kHeading;
}

std::string tagheading() { return std::string(kGrey.tag) + kTagCls + kLightBlue.tag + kHeading; }

// One game's entry in a coloured language: [option] name.
std::string entry(const gamrecord& g, const char* colour::*lang) {
  return std::string(kYellow.*lang) + "[" + kCyan.*lang + fieldtext(g.option) + kYellow.*lang +
         "] " + kLightGreen.*lang + fieldtext(g.name);
}

std::string asciientry(const prmrecord& prm, const gamrecord& g) {
  if (plainascii(prm)) return "[" + fieldtext(g.option) + "] " + fieldtext(g.name);
  return entry(g, &colour::avatar);
}

// "[[" is the tag language's literal bracket.
std::string tagentry(const gamrecord& g) {
  return std::string(kYellow.tag) + "[[" + kCyan.tag + fieldtext(g.option) + kYellow.tag + "] " +
         kLightGreen.tag + fieldtext(g.name);
}

// Heading, a line of one blank, the entries two to a line, and a last line
// end (an even count so ends with an empty line).
template <class Entry>
std::string menutext(const std::string& heading, const std::vector<gamrecord>& games,
                     Entry&& entryof) {
  std::string s = heading + kLineEnd + " " + kLineEnd;
  for (std::size_t i = 0; i < games.size(); ++i) {
    s += entryof(games[i]);
    if (i % 2 == 1) s += kLineEnd;
  }
  return s + kLineEnd;
}

}  // namespace

std::string tagfilename(const std::string& asciiname) {
  // The dot of the file name, not one of a directory above it.
  const std::size_t base = asciiname.find_last_of("\\/");
  const std::size_t dot = asciiname.find('.', base == std::string::npos ? 0 : base + 1);
  if (dot == std::string::npos) return "Tavernix.OEC";
  return asciiname.substr(0, dot) + ".OEC";
}

std::vector<menufile> samplemenus(const prmrecord& prm, const std::vector<gamrecord>& games) {
  const std::string ascii = fieldtrim(prm.asciifile), ansi = fieldtrim(prm.ansifile);
  std::vector<menufile> files;
  if (!ascii.empty()) {
    files.push_back(
        {ascii,
         menutext(asciiheading(prm), games, [&](const gamrecord& g) { return asciientry(prm, g); }),
         "Written " + ascii +
             (plainascii(prm) ? " - Text with Plain ASCII File"
                              : " - Text with OECC embedded commands")});
  }
  // Names that differ only in case are one file here, as on DOS.
  if (!ansi.empty() && uppertext(ansi) != uppertext(ascii)) {
    files.push_back(
        {ansi,
         menutext(ansiheading(), games, [](const gamrecord& g) { return entry(g, &colour::ansi); }),
         "Written " + ansi + " - Text with ANSI Graphics"});
  }
  const std::string tags = tagfilename(ascii);
  files.push_back({tags, menutext(tagheading(), games, tagentry),
                   "Written " + tags + " - Text with OECC Codes - Uncompiled"});
  return files;
}

std::vector<menuline> writesamplemenulines(const prmrecord& prm) {
  const std::string gamesname = fieldtrim(prm.gamefile);
  std::vector<gamrecord> games;
  std::vector<menuline> lines;
  try {
    creategamesifmissing(gamesname);
    games = readgames(gamesname);
  } catch (const platform::fault& f) {
    lines.push_back({"Could not read " + gamesname + ": " + f.what, false});
    return lines;
  }
  for (const menufile& m : samplemenus(prm, games)) {
    try {
      platform::dosreplacefile(m.name, m.bytes);
      lines.push_back({m.shown, true});
    } catch (const platform::fault& f) {
      lines.push_back({"Could not write " + m.name + ": " + f.what, false});
    }
  }
  return lines;
}

std::vector<std::string> writesamplemenus(const prmrecord& prm) {
  std::vector<std::string> texts;
  for (const menuline& l : writesamplemenulines(prm)) texts.push_back(l.text);
  return texts;
}
