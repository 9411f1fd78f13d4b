// The prompt box above the bottom of the screen and the two help lines at
// the top.
#pragma once
#include <string_view>

constexpr int kHelpKeys = 1;   // row 1: the editing keys
constexpr int kHelpGames = 2;  // row 2: F1 for the games menu

// Show the text as the current prompt (an empty text: none) and set rows 1
// and 2 by the flags.
void showhelp(std::string_view text, int flags);
// Row 1 or 2 back to the background pattern; the whole screen with 0.
void fillbackground(int row);
