/*
 * Answers the two information options and supplies the settings text that usage messages can
 * include.
 */
#include "common/programinfo.h"

#include <string_view>

#include "platform/host/stdoutput.h"

const char* const kTavernixVersion = "1.00";

bool helporversion(int argc, const char* const* argv, const char* program,
                   const std::string& usage) {
  // argc counts the program name too, so 2 means exactly one argument; "--help" followed by
  // anything else returns false.
  if (argc != 2) return false;
  // The view makes == compare characters, not pointers.
  const std::string_view arg = argv[1];
  if (arg == "--help") {
    platform::stdoutwrite(usage);
    return true;
  }
  if (arg == "--version") {
    platform::stdoutwrite(std::string(program) + " (Tavernix) " + kTavernixVersion + "\n");
    return true;
  }
  return false;
}

std::string settingsusage() {
  return "Site settings (drive letters, ports): the first of $TAVERNIX_INI, ./tavernix.ini,\n"
         "$XDG_CONFIG_HOME/tavernix/tavernix.ini (~/.config/tavernix/tavernix.ini) and\n"
         "/etc/tavernix.ini; without one the defaults apply.\n";
}
