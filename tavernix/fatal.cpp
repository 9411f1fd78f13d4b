#include "tavernix/fatal.h"

#include <cstdio>

#include "common/helpers.h"
#include "common/recordfile.h"
#include "platform/screen.h"
#include "tavernix/callerline.h"
#include "tavernix/log.h"
#include "tavernix/output.h"
#include "tavernix/session.h"

namespace {

// The console of the sysop, whatever the display switch says. When the
// screen does not reach the sysop the text goes to standard error as well.
void sysopconsole(const std::string& text) {
  platform::consoleout(text);
  if (!platform::screenvisible()) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
  }
}

}  // namespace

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

void writeexitrecord(const std::string& name) {
  uint8_t buf[kDorparmLength];
  dorparm.storeforexit(buf);
  writerecord(name, kDorparmLength, 1, buf);
}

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
  if (code == 3) sysopconsole(msg + "\r\n");
  const std::string name = fatalexitname(dorparm.tavernix.task, code);
  debugline("Writing " + name);
  writeexitrecord(name);
  logline(" Error. => " + msg + " in module " + fieldrtrim(dorparm.area));
  deinitfossil();
  throw programend{};
}

void finalexit() {
  setarea("Final Exit ");
  const std::string sel = trimfield(dorparm.selection);
  // Launcher scripts test one spelling whatever the caller typed.
  const std::string name = "txexit" + inttext(dorparm.tavernix.task) + "." + uppertext(sel);
  debugline("Writing " + name);
  writeexitrecord(name);
  if (dorparm.oneshot == 0) closefossil();
}

void errorhandler(int line, int code) {
  sysopconsole("Error detected in line " + std::to_string(line) + ". Error Number " +
               std::to_string(code) + "\r\n" + "Please advise the authors..\r\n");
}
