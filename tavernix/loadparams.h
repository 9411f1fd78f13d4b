// The parameter-file and games-file loaders, and the re-reading of one games
// record when a selection matches.
#pragma once
#include <string>
#include <vector>

#include "common/gamrecord.h"

// Entry i - 1 holds the upper-cased, trimmed option of games record i.
using optionlist = std::vector<std::string>;

// Parameter record into dorparm.tavernix (fatal 8 or 5 when it cannot be used).
void loadparamfile();
// Option list from the games file named by the loaded record (fatal 7 when missing).
optionlist loadgamesfile();
// Record i (from 1) of the games file named in dorparm.tavernix.gamefile
// (a fault when the file has gone since start-up).
void readgamerecord(long i, gamrecord& rec);
