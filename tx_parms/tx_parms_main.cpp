// tx_parms: print every field of a Tavernix exit file.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "common/dorparm.h"
#include "common/helpers.h"
#include "common/programinfo.h"
#include "common/recordfile.h"
#include "platform/host/dosdir.h"
#include "platform/host/dosfile.h"
#include "platform/host/fault.h"
#include "platform/host/pager.h"
#include "platform/host/stdoutput.h"
#include "tx_parms/report.h"

namespace {

// Directory search for the name (a directory is no exit file). A name with
// wildcards names no one file.
bool findexitfile(const std::string& name) {
  if (name.empty() || name.find_first_of("*?") != std::string::npos) return false;
  return fileexists(name) != 0;
}

// Pipes, sockets and devices are found by the search but are no exit files:
// opening a pipe would wait for a writer for ever.
bool plainfile(const std::string& name) {
  const int attr = platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem |
                   platform::kAttrArchive;
  for (const platform::findentry& e : platform::dosfind(name, attr))
    if ((e.attr & platform::kAttrSystem) != 0) return false;
  return true;
}

// Everything after the start of the output: the report or why there is none.
std::string txparms(const std::string& name, bool terminal, std::string& firstline) {
  if (platform::dosdirexists(name)) return reportunreadable(name, "a directory, not an exit file");
  if (!findexitfile(name)) return reportmissing(name);
  if (!plainfile(name)) return reportunreadable(name, "not a plain file");
  std::vector<uint8_t> record(kDorparmLength, 0);
  try {
    if (!readrecord(name, kDorparmLength, 1, record.data())) return reportmissing(name);
  } catch (const platform::fault& f) {
    return reportunreadable(name, f.what);
  }
  const int32_t size = filesize(name);
  if (size != static_cast<int32_t>(kDorparmLength)) firstline = reportsizenote(name, size);
  dorparmrecord d;
  d.load(record.data());
  std::string report = exitreport(d, terminal);
  if (terminal) report = platform::localeutf8() ? cp437utf8(report) : c1dots(report);
  return report;
}

// A pager keeps its own screen: the clear-screen is for the terminal only.
void show(const std::string& name) {
  const bool terminal = platform::stdoutterminal();
  std::string firstline;
  const std::string text = txparms(name, terminal, firstline);
  if (terminal && platform::stdoutpage(reportstart(false, firstline) + text)) return;
  platform::stdoutwrite(reportstart(terminal, firstline) + text);
}

std::string usage() {
  return "Usage: tx_parms NAME\n"
         "       tx_parms --help | --version\n"
         "Prints every field of the Tavernix exit file NAME (for example txexit1.A); the\n"
         "name is not case-sensitive and may be a DOS path or a host path. On a terminal\n"
         "the report is in colour and a long one is shown through $PAGER (default\n"
         "\"less -R\"); piped or redirected it is plain text. Passwords are never shown.\n" +
         settingsusage() +
         "The exit status is 0 once a name is given (its report, or why there is none),\n"
         "2 for no name or more than one.\n";
}

constexpr int kUsageStatus = 2;

}  // namespace

int main(int argc, char** argv) {
  if (helporversion(argc, argv, "tx_parms", usage())) return 0;
  const std::string name = argc == 2 ? reportname(argv[1]) : std::string();
  if (name.empty()) {
    platform::stderrwrite(std::string("tx_parms: ") +
                          (argc > 2 ? "one exit file at a time" : "which exit file?") +
                          "\nUsage: tx_parms NAME\n       tx_parms --help | --version\n");
    return kUsageStatus;
  }
  try {
    show(name);
  } catch (const platform::fault& f) {
    platform::stdoutwrite("tx_parms: " + f.what + "\n");
  } catch (const std::exception& e) {
    platform::stdoutwrite(std::string("tx_parms: ") + e.what() + "\n");
  }
  return 0;
}
