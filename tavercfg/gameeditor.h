// The games editor: the list of games in the games file, inserting a game,
// editing one in its window, and the rewrite that drops blanked games.
#pragma once
#include <string>

// Edit the games file of that name (created with its one "Return to BBS"
// record when missing); returns when Esc is pressed in the list.
void editgames(const std::string& name);
