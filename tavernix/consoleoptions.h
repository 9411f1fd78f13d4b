// The sysop's console options: the board's node list, watching a node, a
// message to its caller, minutes given or taken. Each takes --board DIR for
// a board's directory other than the current one.
#pragma once
#include <string>
#include <vector>

extern const char* const kNodesUsage;
int nodesoption(const std::vector<std::string>& args);
extern const char* const kWatchUsage;
int watchoption(const std::vector<std::string>& args);
extern const char* const kSendUsage;
int sendoption(const std::vector<std::string>& args);
extern const char* const kTimeUsage;
int timeoption(const std::vector<std::string>& args);
