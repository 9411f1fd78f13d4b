/*
 * Derives the values the drop-file writers share from the caller's record, and does their writing
 * and reporting. A writer joins dropdirectory and dropname into a path, passes it to
 * writetextlines and then calls reportwritten. That order matters: a failed write throws, so no
 * "Written" is reported.
 */
#include "tavernix/doorfile/dropfile.h"

#include "common/helpers.h"
#include "platform/host/clock.h"
#include "platform/host/dosfile.h"
#include "platform/host/settings.h"
#include "tavernix/log.h"
#include "tavernix/output.h"

// No separator is added, so the path must bring its own trailing backslash.
std::string dropdirectory(const dorparmrecord& dp) { return fieldtrim(dp.game.path); }

int32_t portrate(const dorparmrecord& dp) {
  return dp.tavernix.locked > 0 ? dp.tavernix.locked : dp.userbaud;
}

int32_t comnumber(const dorparmrecord& dp) { return int32_t{dp.tavernix.comport} + 1; }

std::string comtext(const dorparmrecord& dp) {
  return localsession(dp) ? "COM0" : "COM" + longtext(comnumber(dp));
}

int32_t secondsleft(const dorparmrecord& dp) { return int32_t{dp.timeleft} * 60; }

int32_t secondsofday() { return static_cast<int32_t>(platform::clocktimer()); }

std::string dropname(const std::string& name) {
  if (!platform::settings().lowerdropnames) return name;
  std::string lower = name;
  // Changes A to Z only, whatever the locale.
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

void writetextlines(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  platform::writewholefile(path, text, true);
}

void reportmessage(const std::string& message) {
  screenwrite(message + "\r\n");
  logline(message);
}

void reportwritten(const std::string& what) { reportmessage("Written " + what); }
