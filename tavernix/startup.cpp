#include "tavernix/startup.h"

#include "common/helpers.h"
#include "common/programrun.h"
#include "platform/host/settings.h"
#include "platform/screen/screen.h"
#include "platform/watch/nodeserver.h"
#include "tavernix/callerline.h"
#include "tavernix/callers/doorserver.h"
#include "tavernix/fatal.h"
#include "tavernix/lastfile/lastfile.h"
#include "tavernix/loadparams.h"
#include "tavernix/log.h"
#include "tavernix/menu.h"
#include "tavernix/nodepath.h"
#include "tavernix/output.h"
#include "tavernix/selection.h"
#include "tavernix/session.h"
#include "tavernix/timeleft.h"
#include "tavernix/timeslice.h"

const char* const kBannerText =
    "Tavernix V 1.00 10th Jul 91 Written by the Tavernix project developers. ";

namespace {

constexpr int kFossilRevision = 5;

const char* const kCrLf = "\r\n";

void mainarea() { setarea("Tavernix Main"); }

bool callerownsstdio() {
  return !localsession(dorparm) &&
         platform::settings().port(dorparm.tavernix.comport).kind == "stdio";
}

// The screen draws on the sysop's terminal unless the caller is on it. The
// caller reader may still move the port (a local session gets 255, Opus
// takes the port from its record), so the drawing starts only once it ran;
// before that a caller on standard I/O only keeps the start-up text of an
// early end from being printed to him.
void startscreen(bool portknown) {
  if (!portknown && !callerownsstdio()) return;
  const std::string why = platform::screenstart(callerownsstdio());
  if (why.empty()) return;
  // The caller is still served; the sysop learns why his screen stays dark.
  const std::string text = "No local screen: " + why + "; carrying on without it";
  sysopconsole(text + kCrLf);
  logline(text);
}

void debugswitch() {
  const std::string name = debugfilename();
  dorparm.debug = name.empty() ? 0 : -1;
  if (dorparm.debug == 0) return;
  screenwrite("       Debug Mode detected ...  Writing to " + name + kCrLf);
  const std::string stamp = timestamp();
  const std::size_t dashes = 20 - stamp.size() / 2;
  debugline(std::string(dashes, '-') + "< " + stamp + " >" + std::string(35, '-'));
}

// False for a BBS type with no caller file: nobody's minutes are known.
bool readcaller() {
  bool read = true;
  switch (dorparm.tavernix.bbstype) {
    case 1:
    case 4:
      readopususer(dorparm);
      break;
    case 2:
      readmaxuser(dorparm);
      break;
    case 3:
      readexitinfo(dorparm);
      break;
    case 5:
      readdoor32(dorparm);
      break;
    case 6:
      readdoorsys(dorparm);
      break;
    case 7:
      readdorinfo(dorparm);
      break;
    case 8:
      readdoorserver(dorparm);
      break;
    default:
      read = false;  // the caller fields stay empty
      break;
  }
  debugline("LastUser/ExitInfo Reading Complete..");
  return read;
}

void choosemenufile() {
  if (dorparm.ansi != 0) {
    setfield(dorparm.menufile, trimfield(dorparm.tavernix.ansifile));
    nodefield(dorparm.menufile, "menu file");
    if (fileexists(trimfield(dorparm.menufile)) != 0) return;
  }
  dorparm.menufile = dorparm.tavernix.asciifile;
  nodefield(dorparm.menufile, "menu file");
}

void startlogline() {
  logline("");
  const std::string banner = bannerline();
  logline(banner.substr(0, 15) + " [" + inttext(dorparm.tavernix.task) + "] [" +
          inttext(dorparm.timeleft) + "] " + trimfield(dorparm.username));
}

void checkfossil() {
  screenwrite("          Check for Fossil ... ");
  const int16_t revision = initfossil();
  if (revision != kFossilRevision) {
    debugline("Fossil Init Failed..");
    fatal(3, "No fossil detected... Please load a fossil ! ");
  }
  screenwrite(" OK! Rev" + numtext(revision) + kCrLf);
  debugline("Initialized OK!");
  dorparm.overwrite = 0;
}

std::string trimmedrest(const std::string& argument) {
  return trimtext(std::string_view(argument).substr(1));
}

// A host path, which no DOS name looks like: from the root, "./" or "../".
bool hostpathat(std::string_view s) {
  return s.rfind('/', 0) == 0 || s.rfind("./", 0) == 0 || s.rfind("../", 0) == 0;
}

// The node of /N: 1 to 255 in decimal; anything else ends the run before a
// wrong node's files are touched.
int16_t nodenumber(const std::string& text) {
  const int node = parsenodenumber(text);
  if (node == 0) {
    sysopconsole("Node number must be 1 to 255: /N" + text + "\r\n");
    throw programend{};
  }
  return static_cast<int16_t>(node);
}

}  // namespace

std::string preparetail(std::string_view tail) {
  std::size_t start = 0;
  while (start < tail.size() && tail[start] == ' ') ++start;
  return uppertext(tail.substr(start));
}

namespace {

// cutarguments, the letters left as given when keepcase.
std::vector<std::string> cut(std::string_view tail, bool keepcase) {
  std::vector<std::string> args(1);
  std::size_t i = 0;
  while (i < tail.size() && tail[i] == ' ') ++i;
  for (; i < tail.size(); ++i) {
    const std::string& arg = args.back();
    if (arg.size() == 1 && upperletter(arg[0]) == 'P' && hostpathat(tail.substr(i))) {
      const std::size_t end = std::min(tail.find(' ', i), tail.size());
      args.back() += tail.substr(i, end - i);
      i = end - 1;
    } else if (tail[i] == '/' || tail[i] == '-') {
      args.emplace_back();
    } else {
      args.back() += keepcase ? tail[i] : upperletter(tail[i]);
    }
  }
  return args;
}

// The parameter file as the command line spells it (the record keeps it in
// capitals, as DOS did): a look-up tries that spelling first.
std::string prmspelling = "tavernix.prm";
// Its size as the command line's check found it; kSizeUnknown before one.
int32_t prmsize = kSizeUnknown;

}  // namespace

std::vector<std::string> cutarguments(std::string_view tail) { return cut(tail, false); }

int16_t readcommandline(std::string_view commandtail) {
  setfield(dorparm.prmfile, "tavernix.prm");
  setarea("Reading Command Line");
  prmspelling = "tavernix.prm";
  prmsize = kSizeUnknown;
  const std::string tail = preparetail(commandtail);
  if (tail.empty()) return 0;

  screenwrite("      Reading Command Line ...  " + tail + kCrLf);
  int16_t node = 0;
  const std::vector<std::string> args = cutarguments(commandtail), given = cut(commandtail, true);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const char first = arg.empty() ? '\0' : arg[0];
    if (first == 'P') {
      setfield(dorparm.prmfile, trimmedrest(arg));
      textfield<sizeof dorparm.prmfile> spelled{};
      setfield(spelled, trimmedrest(given[i]));
      prmspelling = trimfield(spelled);
    }
    if (first == 'L') dorparm.localcaller = -1;
    // Only a digit makes it the node: "/Pmy-node.prm" leaves an "NODE.PRM".
    const std::string rest = first == '\0' ? std::string() : trimmedrest(arg);
    if (first == 'N' && !rest.empty() && rest[0] >= '0' && rest[0] <= '9') node = nodenumber(rest);
    if (first == 'S') {
      setfield(dorparm.selection, trimmedrest(arg));
      dorparm.oneshot = -1;
      screenwrite("    One-Shot mode selected ...  Selection => " + fieldtext(dorparm.selection) +
                  kCrLf);
    } else {
      dorparm.oneshot = 0;
    }
  }

  // Known before the parameter file, the node also names its missing-file exit,
  // and the exit files an earlier run of the node left go (a launcher needs no rm).
  if (node != 0) {
    dorparm.tavernix.task = node;
    removeoldexitfiles(node);
  }
  const std::string name = trimfield(dorparm.prmfile);
  prmsize = filesize(prmspelling);
  if (prmsize < 0) fatal(8, name + " not found");
  return node;
}

void startup(std::string_view commandtail) {
  starttimecount();
  platform::screenclear();

  setfield(dorparm.banner, kBannerText);
  mainarea();
  dorparm.overwrite = -1;

  dvcheck();
  mainarea();

  // The node of /N wins over the parameter file's task and the caller file's.
  const int16_t node = readcommandline(commandtail);
  mainarea();

  const videoinfodata video = videoinfo();
  dorparm.localrows = static_cast<int16_t>(video.rows);
  dorparm.localcols = static_cast<int16_t>(video.cols);

  screenwrite("        Reading Param File ...  " + fieldrtrim(dorparm.prmfile) + kCrLf);

  loadparamfile(prmspelling, prmsize);
  if (node != 0) dorparm.tavernix.task = node;
  startscreen(false);
  const optionlist options = loadgamesfile();
  mainarea();

  debugswitch();

  dvslicewhenpresent();
  mainarea();

  nodefield(dorparm.tavernix.syspath, "system path");
  const bool callerknown = readcaller();
  if (node != 0) dorparm.tavernix.task = node;
  // The log and debug files take the node as each line is written.
  checknodefield(dorparm.tavernix.logfile, "log file");
  checknodefield(dorparm.tavernix.debugfile, "debug file");
  startscreen(true);
  mainarea();

  choosemenufile();

  startlogline();

  if (localsession(dorparm)) dorparm.tavernix.snoop = -1;

  dorparm.doorbaud = dorparm.tavernix.locked > 0 ? dorparm.tavernix.locked : dorparm.userbaud;
  debugline("Setting Baudrate to " + numtext(dorparm.doorbaud));

  if (dorparm.timeleft < 0 && dorparm.localcaller != 0) dorparm.timeleft = 60;

  if (dorparm.oneshot == -1) {
    // A caller with no time left gets no door, as at the menu; without a
    // caller file the BBS alone knows his minutes.
    if (callerknown && dorparm.timeleft <= 0) timeisup();
    selectioncheck(options);
    // A one-shot selection that comes back found nothing to start.
    fatal(10, "Invalid Selection");
  }

  checkfossil();

  // A caller on a line: the sysop may watch the call from any terminal.
  if (!localsession(dorparm))
    platform::watchpublish(dorparm.tavernix.task, fieldtrim(dorparm.username), dorparm.timeleft,
                           logline);

  checkcarrier();

  if (dorparm.timeleft <= 0) timeisup();
  menuloop(options);
}
