// Framed, word-wrapped messages centred across the screen, the latest on top.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tavercfg/cfgstate.h"

// Show the text in a box width characters wide whose top frame is on the
// cursor's row; an empty text removes the latest box showing (if any). A box
// shown while another shows (a question over a prompt) is removed first:
// removing it puts back the rows as they were just before it, and the next
// removal takes away the earlier box.
void msgbox(std::string_view text, int width, const screencfgrecord& cfg);
// True while a box shows.
bool msgboxshowing();
// The screen column of the first character of a box's text at this width.
int msgboxtextcol(int width);

// The text's lines at this width: split at blanks, leading blanks skipped,
// at most 23 lines; a word longer than the width is cut.
std::vector<std::string> msgboxlines(std::string_view text, int width);
