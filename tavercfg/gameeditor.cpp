#include "tavercfg/gameeditor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/fields.h"
#include "common/helpers.h"
#include "tavercfg/cfgstate.h"
#include "tavercfg/gamesfile.h"
#include "tavercfg/gamewindow.h"
#include "tavercfg/screenops.h"
#include "tavercfg/showhelp.h"
#include "tavercfg/vertmenu.h"

namespace {

// The names as the list shows them: trimmed; a blank name, or one that the
// menu would draw as a separator line, still gets a line of its own.
std::vector<std::string> namelist(const std::vector<gamrecord>& games, int& width) {
  std::vector<std::string> items{""};
  width = 1;
  for (const gamrecord& g : games) {
    std::string name = fieldtrim(g.name);
    if (name.empty() || name == "-") name += ' ';
    width = std::max(width, textwidth(name));
    items.push_back(name);
  }
  items.emplace_back();
  return items;
}

// The games with "New Game" inserted before game q (1-based; q beyond the
// last appends), taking its door type, privilege and password from the
// game that stood at q, or from buf when there is none.
std::vector<gamrecord> insertgame(std::vector<gamrecord> games, std::size_t q,
                                  const gamrecord& buf) {
  if (q < 1) q = 1;
  if (q > games.size() + 1) q = games.size() + 1;
  const gamrecord& from = q <= games.size() ? games[q - 1] : buf;
  gamrecord g = newgame();
  g.doortype = from.doortype;
  g.privil = from.privil;
  g.password = from.password;
  games.insert(games.begin() + static_cast<long>(q - 1), g);
  return games;
}

// The games with game q replaced by edited and every game whose name is
// blank left out.
std::vector<gamrecord> savegame(std::vector<gamrecord> games, std::size_t q,
                                const gamrecord& edited) {
  if (q >= 1 && q <= games.size()) games[q - 1] = edited;
  games.erase(std::remove_if(games.begin(), games.end(),
                             [](const gamrecord& g) { return fieldtrim(g.name).empty(); }),
              games.end());
  return games;
}

}  // namespace

void editgames(const std::string& name) {
  gamrecord buf;  // the record last read or edited
  makenewgames(name);
  int choice = 1;
  for (;;) {
    std::vector<gamrecord> games = readgames(name);
    int width = 0;
    std::vector<std::string> items = namelist(games, width);
    showhelp("Select Game to Edit. Press INS to add NEW game. ESC to exit", 0);
    cursorat(cfgstate.centre - 7, 73 - width);
    char key = 0;
    vertmenu(items, choice, width, cfgstate.centre + 7, key, cfgstate.screen);
    if (key == kMenuEsc) return;
    const std::size_t q = static_cast<std::size_t>(std::max(choice, 1));
    if (key == kMenuIns) {
      if (q <= games.size()) buf = games[q - 1];
      writegames(name, insertgame(games, q, buf));
      continue;
    }
    if (q > games.size()) continue;  // Enter on an empty list
    buf = games[q - 1];
    if (editgame(buf, cfgstate.prm.bbstype)) writegames(name, savegame(readgames(name), q, buf));
  }
}
