#include "tavernix/fatal.h"

#include "common/helpers.h"
#include "common/programrun.h"
#include "common/recordfile.h"
#include "platform/fossil/driver.h"
#include "platform/host/dosdir.h"
#include "platform/host/dosfile.h"
#include "platform/watch/nodeserver.h"
#include "tavernix/callerline.h"
#include "tavernix/callers/doorserver.h"
#include "tavernix/log.h"
#include "tavernix/output.h"
#include "tavernix/session.h"

namespace {

[[noreturn]] void nocarrier() {
  debugline("No carrier detected.. Shame!");
  fatal(2, "Carrier lost");
}

}  // namespace

// Pads the code to a three-character extension: task 3 with code 2 gives txexit3.$$2, code 12
// gives $12, and 1234 is cut to 123.
std::string fatalexitname(int task, int code) {
  const std::string t = inttext(static_cast<int16_t>(code));
  std::string ext;
  if (t.size() == 1)
    ext = "$$" + t;
  else if (t.size() == 2)
    ext = "$" + t;
  else
    ext = t.substr(0, 3);
  return "txexit" + inttext(static_cast<int16_t>(task)) + "." + ext;
}

void removeoldexitfiles(int task) {
  const std::string pattern = "txexit" + inttext(static_cast<int16_t>(task)) + ".*";
  for (const platform::findentry& e : platform::dosfind(pattern, 0, false))
    if (e.name.find('.') != std::string::npos) platform::removefoundfile(e.hostpath);
}

void writeexitrecord(const std::string& name) {
  uint8_t buf[kDorparmLength];
  dorparm.storeforexit(buf);
  writerecord(name, kDorparmLength, 1, buf);
}

// Code and message go into dorparm first, because fatalerror reads them there and the exit record
// is stored from it.
void fatal(int code, std::string_view message) {
  dorparm.fatalcode = static_cast<int16_t>(code);
  setfield(dorparm.fatalmsg, message);
  fatalerror();
}

void fatalerror() {
  const int code = dorparm.fatalcode;
  const std::string msg = trimfield(dorparm.fatalmsg);
  debugline("Fatal Error " + numtext(code) + " => " + msg);
  screenwrite("\r\nFatal Error '" + inttext(static_cast<int16_t>(code)) + "' => " + msg + "\r\n");
  // Beside the fixed message, which log readers know: what to mend.
  const std::string why = code == 3 ? platform::fossilfailure() : std::string();
  if (code == 3) sysopconsole(msg + "\r\n");
  if (!why.empty()) sysopconsole(why + "\r\n");
  // Every fatal end is the end of the call: the launcher goes back to the BBS.
  enddoorservercall(code);
  const std::string name = fatalexitname(dorparm.tavernix.task, code);
  debugline("Writing " + name);
  writeexitrecord(name);
  platform::watchending(name + " " + msg);
  logline(" Error. => " + msg + " in module " + fieldrtrim(dorparm.area));
  if (!why.empty()) logline(why);
  deinitfossil();
  endprogram();
}

void checkcarrier() {
  if (dorparm.oneshot == -1) {
    // No line is watched, but the BBS ending the node ends the hand-off too.
    if (platform::fossilhangupsignalled()) nocarrier();
    return;
  }
  // Any answer but -1 counts as a lost carrier.
  if (carrierok() != -1) nocarrier();
}

void closefossil() {
  debugline("Waiting for buffer to empty");
  if (!drainoutput()) nocarrier();
  releasefossil();
  debugline("De-init Fossil.. Exiting ");
  endprogram();
}

void finalexit() {
  setarea("Final Exit ");
  const std::string sel = trimfield(dorparm.selection);
  // Launcher scripts test one spelling whatever the caller typed.
  const std::string name = "txexit" + inttext(dorparm.tavernix.task) + "." + uppertext(sel);
  debugline("Writing " + name);
  writeexitrecord(name);
  std::string door = fieldblanktrim(dorparm.game.name);
  if (door.empty()) door = uppertext(sel);
  // A return to the BBS leaves nothing for the console to list.
  // The launcher runs a door through the runner, which the watchers follow.
  if (dorparm.game.doortype != 0) {
    platform::watchhandoff(door);
    platform::watchnext(name + " handed off to " + door);
  } else {
    platform::watchending(name + " handed off to " + door);
    enddoorservercall(0);  // "Return to BBS" ends the call
  }
  if (dorparm.oneshot == 0) closefossil();
}
