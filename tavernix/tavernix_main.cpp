// The door menu's entry point: the start-up inside the program-wide handler.
#include <string>

#include "common/programinfo.h"
#include "common/programrun.h"
#include "platform/fossil/driver.h"
#include "tavernix/log.h"
#include "tavernix/longoptions.h"
#include "tavernix/startup.h"

namespace {

// Keep this in step with readcommandline: /S is marked as last there because a later argument
// switches one-shot mode off again, and the default file name is the one it sets before the scan.
// The text of the long options and of the settings is appended from their own functions.
std::string usage() {
  return "Usage: tavernix [/P<file>] [/L] [/N<node>] [/S<selection>]\n"
         "       tavernix --<option> [arguments]    (the -- options below)\n"
         "       tavernix --help | --version\n"
         "The door menu of a BBS node: run it in the node's directory for one caller.\n"
         "  /P<file>       parameter file (default tavernix.prm): a DOS path or a plain name\n"
         "  /L             the caller is local (no time left becomes an hour)\n"
         "  /N<node>       the node of this run, 1 to 255, in place of the caller file's\n"
         "                 and the parameter file's; %N in a path of the .PRM or .GAM\n"
         "                 becomes it\n"
         "  /S<selection>  one-shot: check the selection and hand it off, no menu (last)\n"
         "Switches start with / or a single - and are read in upper case.\n" +
         longoptionsusage() + settingsusage() +
         "Outcome: the exit file txexit<node>.<selection> in the current directory (the\n"
         "door's drop file written), or txexit<node>.$$<code> / txexit<node>.$<code> after\n"
         "a fatal error; an unexpected failure prints \"Error detected in line\" and writes\n"
         "none. The exit status of a session is always 0; of a command line that is not\n"
         "understood, 2.\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (haslongword(argc, argv)) {  // only then is the usage text wanted
    const std::string text = usage();
    if (helporversion(argc, argv, "tavernix", text)) return 0;
    // A true result means the option has been dealt with, and status becomes the exit status;
    // otherwise the run goes on as a normal session.
    if (int status = 0; runlongoption(argc, argv, text, status)) return status;
  }
  // The BBS may end the node at any moment, in every kind of session.
  platform::fossilcatchhangups();
  return runprogram(argc, argv, startup, logline);
}
