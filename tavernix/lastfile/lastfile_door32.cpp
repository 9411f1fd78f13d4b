// DOOR32.SYS: the caller as today's BBS packages hand him to a door, and the
// connection he is on (an inherited socket, or standard input and output).
#include "common/helpers.h"
#include "platform/fossil/driver.h"
#include "platform/fossil/socketcheck.h"
#include "platform/host/settings.h"
#include "tavernix/lastfile/lastfile.h"
#include "tavernix/lastfile/lastfile_common.h"
#include "tavernix/lastfile/lastfile_text.h"
#include "tavernix/log.h"
#include "tavernix/output.h"

namespace {

// The lines of the file, one value each, and where each goes.
enum door32line : int {
  commtype = 1,  // 0 local, 1 serial, 2 telnet           -> the port
  commhandle,    // the open descriptor of the connection -> a socket port
  baudrate,      // the caller's rate                     -> userbaud
  bbsname,       // the BBS's name and version            (not used)
  userrecord,    // the caller's record number            (not used)
  realname,      // the caller's real name                -> username, firstname, lastname
  alias,         // handle                                -> the name when no real name
  security,      // security level                        -> privlevel, privname
  minutesleft,   // minutes left                          -> timeleft
  emulation,     // 0 ASCII, 1 ANSI, 2 AVATAR, 3 RIP, 4 max graphics -> terminal kind
  node,          // node number                           -> task
  door32lines = node,
};

constexpr long kCommLocal = 0, kCommTelnet = 2;

bool portlisted(int16_t port) { return platform::settings().ports.count(port) != 0; }

// Where the caller of the port is, for the debug lines.
std::string callerplace(int16_t port) {
  if (!portlisted(port)) return "caller on standard I/O";
  return "caller on [ports] " + platform::settings().port(port).line;
}

// Standard output or error as the caller's socket: messages meant for the
// console reach the caller. Some hosts do it on purpose, so it stays a
// warning unless the sysop named that socket himself.
void warnstandardsocket(int16_t port, long handle) {
  if (handle != 1 && handle != 2) return;
  const platform::portsetting listed = platform::settings().port(port);
  if (portlisted(port) && listed.kind == "socket" && listed.target == std::to_string(handle))
    return;
  const std::string fd = std::to_string(handle);
  logline("Warning: DOOR32.SYS handle " + fd +
          (handle == 1 ? " is standard output" : " is standard error") +
          ", taken as the caller's socket (a [ports] line " + std::to_string(port) + " = socket " +
          fd + " says it is meant)");
}

// The port of the comm type. A telnet caller is on the socket named by the
// handle when it really is one; packages that write type 2 with another
// handle run the door on a pseudo-terminal, so he is on standard I/O. A
// [ports] line for the port wins over the socket either way, and over type 0
// too: packages that run a door on standard I/O write type 0 and handle -1.
int16_t door32port(dorparmrecord& dp, long type, const std::string& handletext) {
  const int16_t port = remoteport(dp);
  if (type == kCommLocal) {
    if (!portlisted(port)) return platform::kFossilLocalPort;
    debugline("DOOR32 comm type 0, but [ports] names the port: " + callerplace(port));
    return port;
  }
  if (type != kCommTelnet) return port;
  const long handle = numberor(handletext, 0, 1000000, -1);
  // A caller gone since the BBS wrote the file was still on it: his loss
  // is a lost carrier.
  if (platform::callersocketof(static_cast<int>(handle)) != platform::callersocket::none) {
    warnstandardsocket(port, handle);
    platform::portsetting socket;
    socket.kind = "socket";
    socket.target = std::to_string(handle);
    socket.streamchecked = true;  // as callersocketof found it: the open asks only for the peer
    const bool adopted = platform::adoptport(port, socket);
    debugline("DOOR32 telnet caller on socket " + std::to_string(handle) +
              (adopted ? "" : ", but [ports] names the port"));
  } else {
    debugline("DOOR32 handle " + handletext + " is no socket: " + callerplace(port));
  }
  return port;
}

}  // namespace

void readdoor32(dorparmrecord& dp) {
  const std::string name = fieldtrim(dp.tavernix.syspath) + "DOOR32.SYS";
  screenwrite("      Reading DOOR32.SYS ...  " + name + "\r\n");
  debugline("Reading DOOR32.SYS ...  " + name);
  long long stamp = 0;
  const std::vector<std::string> l = readcallerlines(name, door32lines, stamp);
  settextdefaults(dp);
  dp.tavernix.helplevel = -1;  // no help level in the file: the menu file is shown

  const long type = numberor(lineof(l, commtype), 0, 2, 1);
  const long rate = numberor(lineof(l, baudrate), 0, 0x7FFFFFFF, 0);
  const int16_t port = door32port(dp, type, lineof(l, commhandle));
  dp.userbaud = port == platform::kFossilLocalPort ? 0 : static_cast<int32_t>(rate);
  setcallerport(dp, port);

  const std::string real = lineof(l, realname);
  setcallername(dp, real.empty() ? lineof(l, alias) : real);
  setfield(dp.location, "");
  setsecurity(dp, heldnumber(lineof(l, security)));
  setminutesleft(dp, stamp, heldnumber(lineof(l, minutesleft)));

  const long kind = numberor(lineof(l, emulation), 0, 4, 0);
  setterminalkind(dp, kind == 1 || kind >= 3, kind == 2);

  const long nodeno = numberor(lineof(l, node), 1, 32767, 0);
  if (nodeno > 0) dp.tavernix.task = static_cast<int16_t>(nodeno);

  lastuserdebug(dp);
}
