// tavercfg: the sysop's full-screen editor of the parameter file, and its
// text form for scripts (--export, --import).
#include <exception>
#include <string>
#include <vector>

#include "common/helpers.h"
#include "platform/fault.h"
#include "platform/hostenv.h"
#include "platform/screen.h"
#include "platform/stdoutput.h"
#include "platform/termcaps.h"
#include "tavercfg/cfgstart.h"
#include "tavercfg/cfgstate.h"
#include "tavercfg/configtext.h"

namespace {

// The terminal must hold the 80 x 25 screen; says why not, "" when it does.
std::string terminalproblem() {
  int rows = 0, cols = 0;
  if (!platform::terminalsize(rows, cols))
    return "tavercfg needs a terminal: run it on the sysop's console.";
  if (rows < kNeedRows || cols < kNeedCols)
    return "tavercfg needs a terminal of at least " + std::to_string(kNeedCols) + " columns and " +
           std::to_string(kNeedRows) + " rows; this one has " + std::to_string(cols) +
           " columns and " + std::to_string(rows) + " rows.";
  return std::string();
}

}  // namespace

int main(int argc, char** argv) {
  // The text switches serve scripts: no terminal needed.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && configtextswitch(args[0])) return configtextcommand(args);
  const std::string problem = terminalproblem();
  if (!problem.empty()) {
    platform::stdoutwrite(problem + "\n");
    return 0;
  }
  platform::screenstart(false);
  if (platform::screenheadless()) {
    platform::screenstop();
    platform::stdoutwrite(
        "tavercfg cannot draw on this terminal (TERM=" + platform::hostenv("TERM") + ").\n");
    return 0;
  }
  const std::string tail = commandtail(argc, argv);
  choosescheme(tail, platform::screencolours(), !platform::hostenv("NO_COLOR").empty());
  std::string failure;
  try {
    tavercfg(tail);
  } catch (const cfgquit&) {
    platform::screenclear();
  } catch (const platform::fault& f) {
    failure = "tavercfg: " + f.what + " (error " + std::to_string(f.code) + ")";
  } catch (const std::exception& e) {
    failure = std::string("tavercfg: ") + e.what();
  }
  platform::screenstop();
  if (!failure.empty()) platform::stdoutwrite(failure + "\n");
  return 0;
}
