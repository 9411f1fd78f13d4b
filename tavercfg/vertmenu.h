// A framed vertical pick list at the cursor, with a highlight bar, a scroll
// bar when the items do not fit, first-letter jumps and the mouse.
#pragma once
#include <string>
#include <vector>

#include "tavercfg/cfgstate.h"

constexpr char kMenuEnter = 13, kMenuEsc = 27, kMenuIns = 'R';

// items[1..n] are the items (n: the last non-empty one; items[0] is not
// shown); an item "-" becomes, in the array, a line that separates. choice:
// the item to start on (0 or beyond n: the first), then the item chosen.
// width: characters per item. bottomlimit: the lowest row for the bottom
// frame (0: the screen's last row but one). The box's top-left corner is the
// cursor. Runs until Enter or a double click (exit key 13), Esc or the right
// button (27), Ins ('R'), then gives back the screen under it.
void vertmenu(std::vector<std::string>& items, int& choice, int width, int bottomlimit,
              char& exitkey, const screencfgrecord& cfg);
