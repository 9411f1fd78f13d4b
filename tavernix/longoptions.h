// tavernix's "--" options (the console, the door runner, the callers): one
// table row per option in longoptions.cpp. A session's command line has
// DOS-style switches only, so a "--" word there is a typing mistake.
#pragma once
#include <string>
#include <vector>

// The exit status of a command line that is not understood.
constexpr int kUsageStatus = 2;

// The words after the option's own name; returns the exit status.
using longoptionfn = int (*)(const std::vector<std::string>& args);

struct longoption {
  const char* name;  // "--nodes"
  longoptionfn run;
  const char* usage;  // its lines of the usage text, each ending in "\n"
};

// The usage lines of every option, in the table's order.
std::string longoptionsusage();

// Whether the command line holds a "--" word: without one neither
// runlongoption nor helporversion does anything.
bool haslongword(int argc, const char* const* argv);

// When the command line holds a "--" word: runs its option (the first
// argument) and sets status; true then, and no session must run. An unknown
// option, or a "--" word after a session's switches, gives the usage on
// standard error and kUsageStatus.
bool runlongoption(int argc, const char* const* argv, const std::string& usage, int& status);

// For an option's handler: "tavernix: why" and the usage on standard error;
// returns kUsageStatus.
int badusage(const std::string& why);
