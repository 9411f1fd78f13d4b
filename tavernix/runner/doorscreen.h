// The door's screen as the watchers see it: the door's rows interpreted by
// the screen model, and the status line below them.
#pragma once
#include <string>

// Size the screen for the door, its rows rows (the console keeps to them);
// beyond: the caller's minutes past the door's (its cap of them), shown.
void doorscreen(int rows, int beyond);
// The caller's minutes left (the door's and beyond) to the node list and
// the status line under the door's rows.
void doorstatus();
// A sysop's key in BIOS form as the door reads it: ASCII as it is, the
// arrows as ANSI sequences, "" for the rest.
std::string doorkeybytes(const std::string& key);
// The key that ends the door (F8).
bool doorendkey(const std::string& key);
