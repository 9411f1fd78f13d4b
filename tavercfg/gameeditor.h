// The games editor: the list of games in the games file, inserting a game,
// editing one in its window, and the rewrite that drops blanked games.
#pragma once
#include <string>
#include <vector>

#include "common/gamrecord.h"

// Edit the games file of that name (created with its one "Return to BBS"
// record when missing); returns when Esc is pressed in the list.
void editgames(const std::string& name);

// The record a new games file starts with; privilege and password from buf.
gamrecord returntobbs(const gamrecord& buf);
// The games with "New Game" inserted before game q (1-based; q beyond the
// last appends), taking its door type, privilege and password from the
// game that stood at q, or from buf when there is none.
std::vector<gamrecord> insertgame(std::vector<gamrecord> games, std::size_t q,
                                  const gamrecord& buf);
// The games with game q replaced by edited and every game whose name is
// blank left out.
std::vector<gamrecord> savegame(std::vector<gamrecord> games, std::size_t q,
                                const gamrecord& edited);
