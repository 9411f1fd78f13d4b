// The door's screen as the watchers see it: the door's rows interpreted by
// the screen model, and the status lines below them.
#pragma once
#include <string>

// Size the screen for the door, its rows rows (the console keeps to them).
void doorscreen(int rows, const std::string& door);
// The two status lines under the door's rows: the caller and minutes left,
// the sysop's keys and the door's name.
void doorstatus();
// A sysop's key in BIOS form as the door reads it: ASCII as it is, the
// arrows as ANSI sequences, "" for the rest.
std::string doorkeybytes(const std::string& key);
// The key that ends the door (F8).
bool doorendkey(const std::string& key);
