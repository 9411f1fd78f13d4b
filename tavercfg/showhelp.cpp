/*
 * Replaces the prompt box and redraws both top rows on every call, so nothing from the previous
 * field's help stays behind.
 */
#include "tavercfg/showhelp.h"

#include <string>

#include "tavercfg/cfgstate.h"
#include "tavercfg/msgbox.h"
#include "tavercfg/screenops.h"

namespace {

constexpr int kHelpAttr = 26;  // bright green on blue
constexpr const char* kKeysLine =
    "  <Enter> Accept   <Alt-C> Clear Field   <Alt-R> Restore Field   <ESC> Exit     ";
constexpr const char* kGamesLine = "  <F1> Games Menu ";

// Exactly 80 columns, so a shorter line also overwrites the rest of its row.
std::string padded(std::string s) {
  s.resize(80, ' ');
  return s;
}

}  // namespace

void fillbackground(int row) {
  const int top = row == 0 ? 1 : row, bottom = row == 0 ? cfgstate.rows : row;
  fillrect(top, 1, bottom, 80, kBackChar, kBackAttr);
}

void showhelp(std::string_view text, int flags) {
  // The old box is closed first; with an empty text that is all that happens to it.
  msgbox("", 0, cfgstate.screen);
  if (!text.empty()) {
    cursorat(cfgstate.rows - 4, 1);
    msgbox(text, static_cast<int>(text.size()), cfgstate.screen);
  }
  if (flags & kHelpGames)
    printat(padded(kGamesLine), 2, 1, kHelpAttr);
  else
    fillbackground(2);
  if (flags & kHelpKeys)
    printat(padded(kKeysLine), 1, 1, kHelpAttr);
  else
    fillbackground(1);
}
