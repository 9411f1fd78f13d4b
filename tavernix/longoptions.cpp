/*
 * Picks the handler for a command line that starts with a "--" word, using one table for both the
 * dispatch and the usage text. runlongoption returns whether it dealt with the command line and
 * puts the exit status in its last parameter.
 */
#include "tavernix/longoptions.h"

#include <cstring>

#include "platform/host/stdoutput.h"
#include "tavernix/callers/sysopcommands.h"
#include "tavernix/consoleoptions.h"
#include "tavernix/runner/doorcommand.h"
#include "tavernix/runner/runner.h"

namespace {

// Alone, they are answered before this table (helporversion).
int helpwithothers(const std::vector<std::string>&) {
  return badusage("--help and --version stand alone");
}

// Add an option with one row (its handler declared in its own header).
const longoption kOptions[] = {
    {"--help", helpwithothers, ""},
    {"--version", helpwithothers, ""},
    {"--nodes", nodesoption, kNodesUsage},
    {"--watch", watchoption, kWatchUsage},
    {"--send", sendoption, kSendUsage},
    {"--time", timeoption, kTimeUsage},
    {"--door", rundoor, kDoorUsage},
    {"--add-system", addsystemoption, kAddSystemUsage},
    {"--remove-system", removesystemoption, kRemoveSystemUsage},
    {"--callers", callersoption, kCallersUsage},
    {"--caller", calleroption, kCallerUsage},
};

// Points at the caller's string, which must outlive later badusage calls. Until runlongoption sets
// it, badusage prints the reason alone.
const std::string* usagetext = nullptr;

// A bare "--" does not count as a long word.
bool longword(const char* arg) { return std::strncmp(arg, "--", 2) == 0 && arg[2] != '\0'; }

}  // namespace

std::string longoptionsusage() {
  std::string text;
  for (const longoption& o : kOptions) text += o.usage;
  return text;
}

bool haslongword(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i)
    if (longword(argv[i])) return true;
  return false;
}

int badusage(const std::string& why) {
  platform::stderrwrite("tavernix: " + why + "\n" + (usagetext ? *usagetext : std::string()));
  return kUsageStatus;
}

bool runlongoption(int argc, const char* const* argv, const std::string& usage, int& status) {
  // 0 can stand for "none found" because the search starts at argv[1].
  int first = 0;
  for (int i = 1; i < argc && first == 0; ++i)
    if (longword(argv[i])) first = i;
  if (first == 0) return false;
  // Set before a handler runs, so that its own badusage calls print the usage too.
  usagetext = &usage;
  if (first != 1) {
    status = badusage(std::string(argv[first]) + " goes first, not after a switch");
    return true;
  }
  // Names must match in full, and the handler gets just the words after the name: "--send 1 hi"
  // passes "1" and "hi".
  for (const longoption& o : kOptions) {
    if (std::strcmp(o.name, argv[1]) != 0) continue;
    status = o.run(std::vector<std::string>(argv + 2, argv + argc));
    return true;
  }
  status = badusage(std::string("unknown option ") + argv[1]);
  return true;
}
