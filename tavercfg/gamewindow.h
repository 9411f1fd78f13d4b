// The edit window of one game: every field of its record, in order.
#pragma once
#include <cstdint>
#include <string>

#include "common/gamrecord.h"

// Edit the record in window 2 with the privilege numbering of the BBS type;
// true when it is to be saved (Ctrl+Enter, or the last field left forward),
// false on Esc (the record's edits are then to be dropped).
bool editgame(gamrecord& game, int16_t bbstype);

// A door path as the drop files need it, a prefix: a separator added unless
// it ends in one or is a drive alone ("C:"). Host paths get "/".
std::string doorpathprefix(const std::string& path);
