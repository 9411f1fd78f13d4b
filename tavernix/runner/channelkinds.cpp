/*
 * Decides which channel connects a door to the runner, working from one table whose row order is
 * part of the rules. A word from the command line is matched to a row, that row's rule is tested
 * against the drop file and the line, and the chosen row carries the maker to be called with the
 * spec filled in here. The option lookups and the choice read the same table, so they cannot
 * disagree about an option.
 */
#include "tavernix/runner/channelkinds.h"

#include <string>

#include "tavernix/runner/dosboxdoor.h"
#include "tavernix/session.h"

namespace {

constexpr int kDoor32Type = 18;
constexpr int kFewestRows = 5, kMostRows = 255, kDefaultRows = 24;

// A door whose drop file names the caller's socket: DOOR32.SYS on a socket line.
bool socketdoor(const dorparmrecord& dp, const platform::portsetting& line) {
  return !localsession(dp) && dp.game.doortype == kDoor32Type && line.kind == "socket";
}

bool anydoor(const dorparmrecord&, const platform::portsetting&) { return true; }

bool makepair(platform::doorchannel& c, const channelspec& s, std::string& why) {
  return platform::makesocketpair(c, s.handle, why);
}

bool maketcp(platform::doorchannel& c, const channelspec& s, std::string& why) {
  return platform::makeloopbacktcp(c, s.handle, why);
}

bool maketerminal(platform::doorchannel& c, const channelspec& s, std::string& why) {
  return platform::makepty(c, s.rows, s.cols, why);
}

// Rows without an option are tried from the top, so the socket pair must stand before the
// pseudo-terminal, whose rule accepts every door. A row that leaves out the last entry has a null
// value, which means its option takes no argument.
const channelkind kKinds[] = {
    {"--dosbox", "DOSBox null modem", anydoor, makedosbox, "CONF"},
    {"--tcp", "loopback TCP", socketdoor, maketcp},
    {"", "socket pair", socketdoor, makepair},
    {"", "pseudo-terminal", anydoor, maketerminal},
};

// The kind an option names; nullptr for none.
const channelkind* optionkind(const std::string& option) {
  for (const channelkind& k : kKinds)
    if (*k.option != '\0' && option == k.option) return &k;
  return nullptr;
}

}  // namespace

bool channeloption(const std::string& option) { return optionkind(option) != nullptr; }

bool channeloptionvalue(const std::string& option) {
  const channelkind* k = optionkind(option);
  return k != nullptr && k->value != nullptr;
}

const channelkind& choosechannel(const std::string& option, const dorparmrecord& dp,
                                 const platform::portsetting& line) {
  // An option whose rule refuses the door is passed over without an error: "--tcp" for a door that
  // is not on a socket line ends at the pseudo-terminal.
  for (const channelkind& k : kKinds)
    if (!option.empty() && option == k.option && k.applies(dp, line)) return k;
  for (const channelkind& k : kKinds)
    if (*k.option == '\0' && k.applies(dp, line)) return k;
  return kKinds[sizeof kKinds / sizeof kKinds[0] - 1];
}

channelspec channelfor(const dorparmrecord& dp, const platform::portsetting& line) {
  channelspec s;
  // A socket line names its descriptor by number once "door32" is resolved.
  const bool number = !line.target.empty() && line.target.size() <= 7 &&
                      line.target.find_first_not_of("0123456789") == std::string::npos;
  // The limit of seven digits keeps std::stoi within int range, so it cannot throw here. With
  // anything else the handle stays -1.
  if (line.kind == "socket" && number) s.handle = std::stoi(line.target);
  s.rows = dp.scrlength >= kFewestRows && dp.scrlength <= kMostRows ? dp.scrlength : kDefaultRows;
  s.node = dp.tavernix.task > 0 ? dp.tavernix.task : 1;
  return s;
}
