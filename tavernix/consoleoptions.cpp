#include "tavernix/consoleoptions.h"

#include "platform/host/hostenv.h"
#include "platform/watch/consoledir.h"
#include "platform/watch/watcher.h"
#include "platform/watch/watchproto.h"
#include "tavernix/longoptions.h"
#include "tavernix/nodepath.h"

namespace {

// The words of a console option: --board DIR and --plain wherever they
// stand, the rest in their order.
struct consolewords {
  std::string board;  // "": the default console directory
  bool plain = false;
  bool now = false;  // --send --now
  std::vector<std::string> rest;
  std::string wrong;  // why they cannot be used
};

consolewords splitwords(const std::string& option, const std::vector<std::string>& args,
                        bool plainallowed) {
  consolewords w;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--board") {
      if (i + 1 == args.size() || args[i + 1].empty()) {
        w.wrong = "--board needs the board's directory";
        return w;
      }
      w.board = args[++i];
    } else if (args[i] == "--plain" && plainallowed) {
      w.plain = true;
    } else if (args[i] == "--now" && option == "--send") {
      w.now = true;
    } else if (args[i].compare(0, 2, "--") == 0) {
      w.wrong = option + " does not take " + args[i];
      return w;
    } else {
      w.rest.push_back(args[i]);
    }
  }
  return w;
}

std::string boarddir(const consolewords& w) {
  return w.board.empty() ? platform::consoledir() : w.board;
}

// The words of an option that names a node first, and the node: false
// after the usage was given (status).
bool nodewords(const std::string& option, const std::vector<std::string>& args, consolewords& w,
               int& node, int& status) {
  w = splitwords(option, args, false);
  if (!w.wrong.empty())
    status = badusage(w.wrong);
  else if (w.rest.empty())
    status = badusage(option + " needs a node number");
  else if (!platform::nodenumbertext(w.rest[0], node))
    status = badusage(option + ": a node number is the node's task, -32768 to 32767, not \"" +
                      w.rest[0] + "\"");
  return status == 0;
}

}  // namespace

const char* const kNodesUsage =
    "  --nodes [--plain] [--board DIR]\n"
    "                 the board's nodes: caller, minutes left, where, since, address;\n"
    "                 --plain: the running ones as tab-separated lines for scripts.\n"
    "                 Status 1 when no node has a caller\n";

int nodesoption(const std::vector<std::string>& args) {
  const consolewords w = splitwords("--nodes", args, true);
  if (!w.wrong.empty()) return badusage(w.wrong);
  if (!w.rest.empty()) return badusage("--nodes takes no argument: " + w.rest[0]);
  // The launcher's count of the board's nodes, when given.
  const int nodes = parsenodenumber(platform::hostenv("TAVERNIX_NODES"));
  return platform::listnodes(boarddir(w), nodes, w.plain);
}

const char* const kWatchUsage =
    "  --watch N [--board DIR]\n"
    "                 watch node N's screen and type for its keyboard (F8, F9, keys\n"
    "                 for the caller); F2 writes its caller a message, F3 gives\n"
    "                 five minutes, F4 takes five; Ctrl+] detaches\n";

int watchoption(const std::vector<std::string>& args) {
  consolewords w;
  int node = 0, status = 0;
  if (!nodewords("--watch", args, w, node, status)) return status;
  if (w.rest.size() > 1) return badusage("--watch takes one node number");
  return platform::watchnode(boarddir(w), node);
}

const char* const kSendUsage =
    "  --send N [--now] TEXT [--board DIR]\n"
    "                 show node N's caller a message from the sysop at the menu;\n"
    "                 --now: also inside a door's screen\n";

int sendoption(const std::vector<std::string>& args) {
  consolewords w;
  int node = 0, status = 0;
  if (!nodewords("--send", args, w, node, status)) return status;
  std::string text;
  for (std::size_t i = 1; i < w.rest.size(); ++i) text += (i > 1 ? " " : "") + w.rest[i];
  if (text.find_first_not_of(' ') == std::string::npos)
    return badusage("--send needs the text of the message");
  if (text.size() > platform::kMessageMax)
    return badusage("--send: a message holds at most " + std::to_string(platform::kMessageMax) +
                    " characters, not " + std::to_string(text.size()));
  return platform::asknoderequest(boarddir(w), node, (w.now ? "send-now " : "send ") + text + "\n");
}

const char* const kTimeUsage =
    "  --time N +M | -M [--board DIR]\n"
    "                 give node N's caller M minutes more (+) or take M (-)\n";

int timeoption(const std::vector<std::string>& args) {
  consolewords w;
  int node = 0, status = 0;
  if (!nodewords("--time", args, w, node, status)) return status;
  const std::string change = w.rest.size() == 2 ? w.rest[1] : std::string();
  int minutes = 0;
  if (!platform::timechange(change, minutes))
    return badusage("--time needs a node and +M or -M minutes (1 to 9999)");
  return platform::asknoderequest(boarddir(w), node, "time " + change + "\n");
}
