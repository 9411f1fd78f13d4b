// The kinds of channel a door gets to the runner. Each row names its option
// (or none: chosen by its rule), its rule and its maker; a new kind of door
// (one that needs a channel of its own) is one more row.
#pragma once
#include <string>
#include <vector>

#include "common/dorparm.h"
#include "platform/host/doorchannel.h"
#include "platform/host/settings.h"

// What a maker needs to know of the call.
struct channelspec {
  int handle = -1;  // the descriptor number the drop file names (a socket door)
  int rows = 24;    // the caller's screen
  int cols = 80;
  int node = 1;                              // the node's number
  std::string value;                         // the option's argument (--dosbox CONF)
  int dirfd = -1;                            // where the door starts
  std::vector<std::string>* argv = nullptr;  // the door's command: a maker may replace it
};

struct channelkind {
  const char* option;  // "--tcp"; "" for a kind chosen by its rule alone
  const char* name;    // for the log
  // The door fits this kind (an option's kind too: else the rule's choice).
  bool (*applies)(const dorparmrecord& dp, const platform::portsetting& line);
  bool (*make)(platform::doorchannel& c, const channelspec& s, std::string& why);
  const char* value = nullptr;  // the option's argument, as the usage names it ("CONF")
};

// An option of one of the kinds.
bool channeloption(const std::string& option);
// Whether that option takes an argument.
bool channeloptionvalue(const std::string& option);
// The kind for the door: the option's when it applies, else the first row
// whose rule does (a pseudo-terminal at the least).
const channelkind& choosechannel(const std::string& option, const dorparmrecord& dp,
                                 const platform::portsetting& line);
// What the makers need: the drop file's handle, the caller's rows.
channelspec channelfor(const dorparmrecord& dp, const platform::portsetting& line);
