// The command line of the door runner:
//   tavernix --door EXITFILE [--dir DIR] [--tcp | --dosbox CONF] [--] [CMD [ARGS...]]
#pragma once
#include <string>
#include <vector>

struct doorcommand {
  std::string exitfile;           // the menu's txexit<N>.<selection>
  std::string dir;                // where the door starts; "" the current directory
  std::string channel;            // a channel kind's option ("--tcp"), "" to choose
  std::string channelvalue;       // its argument (--dosbox CONF)
  std::vector<std::string> argv;  // the door's command; empty: only the type check
};

// The words after "--door". False with why for a line that is not one.
bool parsedoorcommand(const std::vector<std::string>& words, doorcommand& c, std::string& why);

// The usage lines of the runner, for tavernix's usage text.
extern const char* const kDoorUsage;
