/*
 * Draws the sysop's status area from the caller data in dorparm and puts the cursor back
 * afterwards. setstatusrow has to run first, because statusline places both lines relative to
 * dorparm.statusrow. Cursor rows count from 0, so with statusrow 25 the lines go to rows 23 and
 * 24.
 */
#include "tavernix/statusline.h"

#include <string>

#include "tavernix/callerline.h"
#include "tavernix/log.h"
#include "tavernix/output.h"
#include "tavernix/session.h"

namespace {

const char* const kBlackOnGrey = "\x1b[0;30;47m";
const char* const kReset = "\x1b[0m";

std::string padded(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

}  // namespace

std::string firststatusline() {
  std::string name = fieldtrim(dorparm.username).substr(0, 28);
  std::string line =
      padded(name, 28) + "  " + fieldtext(dorparm.privname) + " " + fieldtext(dorparm.graphics);
  if (localsession(dorparm))
    line += "Local";
  else
    line += "COM" + longtext(dorparm.tavernix.comport + 1);
  line += " at " + longtext(dorparm.userbaud) + "b (" + longtext(dorparm.doorbaud) + "b)";
  // At least five characters wide: 45 becomes "   45", which leaves 70 columns before it, and 70 +
  // 5 + 4 for " min" makes 79. "-32768" takes six and leaves 69.
  std::string minutes = inttext(dorparm.timeleft);
  if (minutes.size() < 5) minutes.insert(0, 5 - minutes.size(), ' ');
  // Rates of six or more digits would push the minutes out: the minutes win,
  // so the line keeps its 79 columns.
  const std::size_t room = 75 - minutes.size();
  if (line.size() > room) line.resize(room);
  return padded(line, room) + minutes + " min";
}

void setstatusrow() {
  if (dorparm.tavernix.snoop != 0) {
    dorparm.statusrow = dorparm.localrows;
  } else {
    int row = 0, col = 0;
    getcursor(row, col);
    dorparm.statusrow = static_cast<int16_t>(row + 2);
  }
}

void statusline() {
  setarea("Draw Status Line");
  debugline("Drawing Status Line on row " + numtext(dorparm.statusrow));
  int row = 0, col = 0;
  getcursor(row, col);
  // With statusrow 25 and the cursor on row 24 the difference is 1, so two line feeds make room
  // and the prompt's text ends up on row 22.
  if (dorparm.statusrow - row < 2) {
    const bool shown = dorparm.overwrite == -1 || dorparm.tavernix.snoop == -1;
    screenwrite("\r\n\r\n");
    if (shown) {
      // The text moved up with the scroll: return to where it now stands,
      // not below the screen.
      int after = 0, unused = 0;
      getcursor(after, unused);
      row = after - 2;
    }
  }
  const std::string first = firststatusline();
  setcursor(dorparm.statusrow - 2, 0);
  screenwrite(kBlackOnGrey + first + kReset);
  // Tied to snoop alone: overwrite can force the first line onto the screen, but not this one.
  if (dorparm.tavernix.snoop != 0) {
    setcursor(dorparm.statusrow - 1, 0);
    screenwrite(kBlackOnGrey + padded("[F8] = Return to BBS  [F9] = Display On/Off   ", 79) +
                kReset);
  }
  setcursor(row, col);
}
