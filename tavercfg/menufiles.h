// The starter menu files written from the games file: the ASCII menu, the
// ANSI menu and the colour-tag source for the sysop's OECC tool, every game
// as its selection letters and name, two to a line, under a heading.
#pragma once
#include <string>
#include <vector>

#include "common/gamrecord.h"
#include "common/prmrecord.h"

struct menufile {
  std::string name;   // as the parameter record gives it, trimmed
  std::string bytes;  // the whole file
  std::string shown;  // the line that tells the sysop it was written
};

// The files for these games, in the order ASCII, ANSI, tags: the ASCII file
// only when its name is not blank, the ANSI file only when its name is not
// blank and names another file, the tag file always.
std::vector<menufile> samplemenus(const prmrecord& prm, const std::vector<gamrecord>& games);

// The tag file's name: the ASCII name's file name up to its first dot with
// ".OEC", or "Tavernix.OEC" here when that name has no dot.
std::string tagfilename(const std::string& asciiname);

// Write the files for the games file the record names (a missing games file
// is created empty); one line per file, written or not.
struct menuline {
  std::string text;  // "Written ..." or "Could not ..."
  bool written;
};
std::vector<menuline> writesamplemenulines(const prmrecord& prm);
// The same lines as the screen shows them.
std::vector<std::string> writesamplemenus(const prmrecord& prm);
