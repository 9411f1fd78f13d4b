/*
 * Moves whole lists of game records between memory and the file. There is no access to a single
 * record, so a caller changes one by reading all, altering the list and writing all. Records lie
 * one after another, kGamLength bytes each, and the functions that write end in writegamesbytes.
 */
#include "tavercfg/gamesfile.h"

#include "common/fields.h"
#include "common/helpers.h"
#include "platform/host/dosdir.h"
#include "platform/host/dosfile.h"

std::vector<gamrecord> readgames(const std::string& name) {
  std::string bytes;
  std::vector<gamrecord> games;
  if (!platform::readwholefile(name, bytes)) return games;
  const long n = gamrecordcount(static_cast<long>(bytes.size()));
  // Drops a tail too short to count, or fills a counted partial record with zeros so that load
  // below has kGamLength bytes to read.
  bytes.resize(static_cast<std::size_t>(n) * kGamLength, '\0');
  games.resize(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < games.size(); ++i)
    games[i].load(reinterpret_cast<const uint8_t*>(bytes.data()) + i * kGamLength);
  return games;
}

void writegamesbytes(const std::string& name, const std::string& bytes) {
  platform::dosreplacefile(name, bytes, true);  // door passwords: a new file is the owner's only
}

void writegames(const std::string& name, const std::vector<gamrecord>& games) {
  std::string bytes(games.size() * kGamLength, '\0');
  for (std::size_t i = 0; i < games.size(); ++i)
    games[i].store(reinterpret_cast<uint8_t*>(bytes.data()) + i * kGamLength);
  writegamesbytes(name, bytes);
}

void creategamesifmissing(const std::string& name) {
  if (fileexists(name) == 0) writegames(name, {});
}

gamrecord returntobbs() {
  // Fields not set below keep what newgame gives them.
  gamrecord g = newgame();
  setfield(g.name, "Return to BBS");
  setfield(g.option, "BYE");
  g.doortype = 0;
  setfield(g.path, "\\");
  setfield(g.loading, "Returning you to the BBS!..");
  setfield(g.comment, "Have you sent a postcard to the authors ?");
  g.privil = 0;
  g.password = {};  // never assigned: no password
  return g;
}

void makenewgames(const std::string& name) {
  if (fileexists(name) == 0) writegames(name, {returntobbs()});
}
