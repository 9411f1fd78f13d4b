// tavercfg: the sysop's full-screen editor of the parameter file, and its
// text form for scripts (--export, --import).
#include <string>
#include <string_view>
#include <vector>

#include "common/helpers.h"
#include "common/programinfo.h"
#include "common/programrun.h"
#include "platform/host/fault.h"
#include "platform/host/hostenv.h"
#include "platform/host/stdoutput.h"
#include "platform/screen/screen.h"
#include "platform/screen/termcaps.h"
#include "tavercfg/cfgstart.h"
#include "tavercfg/configtext.h"

namespace {

// The terminal must hold the 80 x 25 screen; says why not, "" when it does.
std::string terminalproblem() {
  int rows = 0, cols = 0;
  if (!platform::terminalsize(rows, cols))
    return "tavercfg needs a terminal: run it on the sysop's console.";
  // Both sizes must suffice: 80 columns by 24 rows is refused for its rows, and the message gives
  // the needed and the actual size.
  if (rows < kNeedRows || cols < kNeedCols)
    return "tavercfg needs a terminal of at least " + std::to_string(kNeedCols) + " columns and " +
           std::to_string(kNeedRows) + " rows; this one has " + std::to_string(cols) +
           " columns and " + std::to_string(rows) + " rows.";
  return std::string();
}

// The size is checked before the screen is started, so that a refusal is printed as plain output
// on an untouched terminal.
void run(std::string_view tail) {
  const std::string problem = terminalproblem();
  if (!problem.empty()) {
    platform::stdoutwrite(problem + "\n");
    return;
  }
  platform::screenstart(false);
  // Asked only after screenstart, which has to run before the platform can say whether it is able
  // to draw.
  if (platform::screenheadless()) {
    platform::stdoutwrite(
        "tavercfg cannot draw on this terminal (TERM=" + platform::hostenv("TERM") + ").\n");
    return;
  }
  const std::string commandline(tail);
  // The colours are settled before the editor draws anything. NO_COLOR counts only when it is not
  // empty; set to an empty text it has no effect.
  choosescheme(commandline, platform::screencolours(), !platform::hostenv("NO_COLOR").empty());
  try {
    tavercfg(commandline);
  } catch (const platform::fault& f) {
    // The editor's screen goes; what failed stays above the handler's lines.
    platform::screenclear();
    // Written after the clear, which would otherwise wipe it. The fault is then thrown on, so the
    // caller still handles it.
    platform::consoleout(f.what + "\r\n");
    throw;
  }
}

std::string usage() {
  return "Usage: tavercfg [/B]\n"
         "       tavercfg --export FILE\n"
         "       tavercfg --import TEXT FILE [--menus PRM]\n"
         "       tavercfg --help | --version\n"
         "The full-screen editor of a node's parameter file (.PRM) and games file (.GAM):\n"
         "run it in the node's directory on a terminal of at least 80 x 25.\n"
         "  /B                  monochrome colours (also without colours, or with NO_COLOR)\n"
         "  --export FILE       print a .PRM or .GAM file as INI-style text\n"
         "  --import TEXT FILE  write the .PRM or .GAM file FILE from such text\n"
         "  --menus PRM         then write the sample menu files of the parameter file PRM\n"
         "                      (FILE itself, or the one naming FILE as its games file)\n" +
         settingsusage() +
         "It writes the parameter file under the name given at \"Save File As\", the games\n"
         "file it names, and the sample menu files it offers, and nothing unless saved.\n"
         "Exit status: 0 when the editor ends or --export and --import are done, 1 when\n"
         "they cannot read or write a file (the reason on standard error), 2 for a command\n"
         "line it does not understand (the usage on standard error, nothing written).\n";
}

constexpr int kUsageStatus = 2;

// The editor takes words holding /B (or -B alone): any other is a mistake,
// told before a screen opens or a file is written.
bool editorarguments(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    const std::string word = uppertext(a);
    if (word.find("/B") != std::string::npos || word == "-B") continue;
    platform::stderrwrite("tavercfg: unknown option " + a + "\n" + usage());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (helporversion(argc, argv, "tavercfg", usage())) return 0;
  // The text switches serve scripts: no terminal needed.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && configtextswitch(args[0])) return configtextcommand(args);
  if (!editorarguments(args)) return kUsageStatus;
  return runprogram(argc, argv, run);
}
