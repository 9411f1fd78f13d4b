#include "tavernix/runner/runner.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/helpers.h"
#include "common/programrun.h"
#include "platform/fossil/driver.h"
#include "platform/host/clock.h"
#include "platform/host/doorprocess.h"
#include "platform/host/fault.h"
#include "platform/host/hostenv.h"
#include "platform/host/settings.h"
#include "platform/host/wholenumber.h"
#include "platform/screen/screen.h"
#include "platform/watch/nodeserver.h"
#include "tavernix/callerline.h"
#include "tavernix/callers/doorserver.h"
#include "tavernix/fatal.h"
#include "tavernix/lastfile/lastfile.h"
#include "tavernix/log.h"
#include "tavernix/longoptions.h"
#include "tavernix/runner/channelkinds.h"
#include "tavernix/runner/doorcommand.h"
#include "tavernix/runner/doorend.h"
#include "tavernix/runner/doorscreen.h"
#include "tavernix/runner/relay.h"
#include "tavernix/runner/runstatus.h"
#include "tavernix/session.h"
#include "tavernix/timeleft.h"

namespace {

// A local session has no line of its own: the runner's standard I/O (the
// sysop's terminal) is the caller's side, on a port no [ports] line can name.
constexpr int kLocalLinePort = 256;
constexpr int kDoor32CallerFile = 5;  // the BBS type whose caller file is DOOR32.SYS

void complain(const std::string& text) { std::fprintf(stderr, "tavernix: %s\n", text.c_str()); }

// The session record of the exit file: false with why when it is none.
bool loadexitfile(const std::string& path, std::string& why) {
  std::string bytes;
  if (const int err = platform::readhostfile(path, bytes); err != 0) {
    why = path + ": " + std::strerror(err);
    return false;
  }
  if (bytes.size() != kDorparmLength) {
    why = path + " is not an exit file of tavernix (" + std::to_string(bytes.size()) +
          " bytes, not " + std::to_string(kDorparmLength) + ")";
    return false;
  }
  dorparm.load(reinterpret_cast<const uint8_t*>(bytes.data()));
  return true;
}

// The node's directory: where the exit file is.
std::string nodedirectory(const std::string& exitfile) {
  const auto slash = exitfile.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : exitfile.substr(0, slash);
}

std::string doorname() {
  std::string name = fieldblanktrim(dorparm.game.name);
  return name.empty() ? uppertext(trimfield(dorparm.selection)) : name;
}

// Logging may fail (a full disk): the door's end goes on regardless.
void logsafely(const std::string& line) {
  try {
    logline(line);
  } catch (const platform::fault& f) {
    complain("log: " + f.what);
  }
}

// A fatal end as the menu takes it (its exit file and log lines); the
// program goes on to its own end.
template <class F>
void endascall(F end) {
  try {
    end();
  } catch (const programend&) {
  } catch (const platform::fault& f) {
    complain(f.what);
  }
}

// "socket door32": the socket is the one the BBS's DOOR32.SYS names, as the
// menu took it; the file is read again for that alone.
void adoptdoor32socket() {
  if (dorparm.tavernix.bbstype != kDoor32CallerFile) return;
  dorparmrecord scratch = dorparm;
  if (fileexists(fieldtrim(scratch.tavernix.syspath) + "DOOR32.SYS") != 0) readdoor32(scratch);
}

struct line {
  int port = -1;
  platform::portsetting setting;
  bool local = false;
};

// Open the caller's line as the menu does: the status, or -1 when it is open.
int openline(line& l) {
  l.local = localsession(dorparm);
  bool open = false;
  if (l.local) {
    l.port = kLocalLinePort;
    l.setting = platform::portsetting{};  // standard I/O
    // The sysop's terminal, which the menu's screen drew in Unicode.
    l.setting.utf8 = true;
    uint8_t revision = 0;
    open = platform::fossilinitwith(l.port, l.setting, revision) == platform::kFossilSignature;
  } else if (platform::settings().port(dorparm.tavernix.comport).kind == "listen") {
    // Its caller left with the menu's run; a new one would not be this caller.
    complain("a listen line ends with the menu: no caller for the door (use a socket line)");
    logsafely(doorlogline(doorname(), 0, "not started, a listen line has no caller now"));
    return kRunNoLine;
  } else {
    l.port = dorparm.tavernix.comport;
    if (platform::settings().port(l.port).target == platform::kDoor32Socket) adoptdoor32socket();
    l.setting = platform::settings().port(l.port);
    open = initfossil(true) != 0;
  }
  // A caller who hung up since the menu ended: the line opens with no carrier.
  if (open && (platform::fossilstatus(l.port) & platform::kFossilStatusCarrier) == 0) {
    logsafely(doorlogline(doorname(), 0, "carrier lost before it started"));
    endascall([] { fatal(2, "Carrier lost"); });
    platform::fossildeinit(l.port);
    return kRunCarrierLost;
  }
  if (open) return -1;
  const std::string why = platform::fossilfailure();
  complain("the caller's line could not be opened: " + why);
  logsafely(doorlogline(doorname(), 0, "not started, the caller's line could not be opened"));
  logsafely(why);
  return kRunNoLine;
}

// The directory the door starts in, opened before the runner moves to the
// node's: -1 with why when it cannot be.
int opendoordir(const std::string& dir, std::string& why) {
  const int fd = platform::opendirectory(dir.empty() ? "." : dir);
  if (fd < 0) why = (dir.empty() ? "." : dir) + ": " + std::strerror(errno);
  return fd;
}

int runthedoor(const doorcommand& cmd, int startdir, std::string why) {
  const std::string name = doorname();
  line l;
  if (const int status = openline(l); status >= 0) return status;
  joindoorservercall();  // its end here counts a door server's call

  platform::screenstart(true);  // the watchers' screen only: nothing drawn here
  channelspec spec = channelfor(dorparm, l.setting);
  std::vector<std::string> argv = cmd.argv;
  spec.value = cmd.channelvalue;
  spec.dirfd = startdir;
  spec.argv = &argv;
  // The door's minutes may be its games record's cap of the caller's: the
  // menu's hand-off to our launcher says how many the caller himself has.
  int callers = 0;
  const bool known = platform::watchhandedminutes(dorparm.tavernix.task, callers);
  const int beyond = known && callers > dorparm.timeleft ? callers - dorparm.timeleft : 0;
  const bool capped =
      known ? beyond > 0 : dorparm.game.maxtime > 0 && dorparm.timeleft >= dorparm.game.maxtime;
  doorscreen(spec.rows, beyond);
  doorstatus();
  if (!l.local) {
    platform::watchpublish(dorparm.tavernix.task, fieldtrim(dorparm.username),
                           dorparm.timeleft + beyond, logline);
    platform::watchwhere("door " + name);
    platform::watchdoorscreen(true);
  }

  const channelkind& kind = choosechannel(cmd.channel, dorparm, l.setting);
  platform::doorchannel c;
  int pid = -1;
  if (cmd.argv.empty())
    why = "no command for it";
  else if (startdir >= 0 && kind.make(c, spec, why)) {
    const platform::fossilwatch w = platform::fossilwatchfds();
    std::vector<int> linefds;
    for (int fd : {w.infd, w.outfd})
      if (fd > 2) linefds.push_back(fd);
    platform::catchdoorends();
    pid = platform::startdoor(argv, c, startdir, linefds, why);
  }
  platform::closedoorend(c);
  if (pid < 0) {
    platform::closechannel(c);
    complain("door " + name + " not started: " + why);
    logsafely(doorlogline(name, 0, "not started: " + why));
    platform::fossildeinit(l.port);
    platform::watchnext("the door " + name + " did not start");
    return kRunNotStarted;
  }

  setarea("Running the door");
  starttimecount();
  const double started = platform::elapsedseconds();
  relayresult r;
  try {
    r = relaydoor(l.port, c, pid, capped);
  } catch (...) {
    endthedoor(pid, c);  // nothing of the door outlives the runner
    throw;
  }
  endthedoor(pid, c);
  // A door that was to connect to the runner and ended first never ran
  // (DOSBox stopped by its configuration).
  const bool neverjoined = c.listenfd >= 0 && c.fd < 0;
  platform::closechannel(c);
  const double spent = platform::elapsedseconds() - started;
  const long minutes = spent > 0 ? static_cast<long>(platform::floorof(spent / 60)) : 0;
  if (neverjoined && r.how == doorending::doorended) {
    why = "it ended (" + endingtext(r) + ") before it connected to the runner";
    complain("door " + name + " not started: " + why);
    logsafely(doorlogline(name, minutes, "not started: " + why));
    platform::fossildeinit(l.port);
    platform::watchnext("the door " + name + " did not start");
    return kRunNotStarted;
  }
  logsafely(doorlogline(name, minutes, endingtext(r)));

  switch (r.how) {
    case doorending::carrierlost:
      endascall([] { fatal(2, "Carrier lost"); });
      platform::fossildeinit(l.port);
      return kRunCarrierLost;
    case doorending::timeup:
      endascall([] { timeisup(); });
      platform::fossildeinit(l.port);
      return kRunTimeUp;
    default:
      platform::fossildeinit(l.port);
      platform::watchnext("the door " + name + " ended: " + endingtext(r));
      return kRunMenuAgain;
  }
}

}  // namespace

int rundoor(const std::vector<std::string>& words) {
  doorcommand cmd;
  std::string why;
  if (!parsedoorcommand(words, cmd, why)) return badusage(why);
  if (!loadexitfile(cmd.exitfile, why)) {
    complain(why);
    return kRunBadCommand;
  }
  if (dorparm.game.doortype == 0) return kRunReturnToBbs;

  // The door starts where the runner was started; the runner's own files
  // (settings, log, exit files) are the node's, as for the menu.
  const int startdir = opendoordir(cmd.dir, why);
  const std::string node = nodedirectory(cmd.exitfile);
  if (!platform::changedir(node)) {
    complain("cannot go to the node's directory " + node + ": " + std::strerror(errno));
    return kRunBadCommand;
  }
  platform::fossilcatchhangups();
  int status = kRunNotStarted;
  try {
    status = runthedoor(cmd, startdir, why);
  } catch (const programend&) {
    // A fatal end of the menu's own (its exit file written) on the way.
  } catch (const platform::fault& f) {
    complain(f.what);
    logsafely(f.what);
  } catch (...) {
    complain("the door runner failed unexpectedly");
  }
  platform::watchstop();
  platform::screenstop();
  return status;
}
