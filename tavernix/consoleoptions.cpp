#include "tavernix/consoleoptions.h"

#include "platform/watch/watcher.h"
#include "tavernix/longoptions.h"
#include "tavernix/nodepath.h"

const char* const kNodesUsage =
    "  --nodes        list the running nodes: node, caller, minutes left, where, since\n";

int nodesoption(const std::vector<std::string>& args) {
  if (!args.empty()) return badusage("--nodes takes no argument: " + args[0]);
  return platform::listnodes();
}

const char* const kWatchUsage =
    "  --watch N      watch node N's screen and type for its keyboard (F8, F9, keys\n"
    "                 for the caller); Ctrl+] detaches and leaves the call alone\n";

int watchoption(const std::vector<std::string>& args) {
  if (args.size() != 1) return badusage("--watch needs one node number");
  const int node = parsenodenumber(args[0]);
  if (node == 0) return badusage("--watch: a node number is 1 to 255, not \"" + args[0] + "\"");
  return platform::watchnode(node);
}
