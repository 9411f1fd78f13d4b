/*
 * Settles the directory and port rate for the drop-file writers, then writes their lines and
 * reports the result.
 */
#include "tavernix/dropfile.h"

#include "platform/dosfile.h"
#include "tavernix/log.h"
#include "tavernix/output.h"

std::string dropdirectory(const dorparmrecord& dp) { return fieldtrim(dp.game.path); }

int32_t portrate(const dorparmrecord& dp) {
  // Zero or a negative locked rate counts as unset: locked 0 with userbaud 2400 gives 2400.
  return dp.tavernix.locked > 0 ? dp.tavernix.locked : dp.userbaud;
}

void writetextlines(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  platform::dosfile f;
  f.open(path, platform::filemode::create, true);
  f.write(text);
}

void reportwritten(const std::string& what) {
  const std::string message = "Written " + what;
  // Only the screen needs the CR LF; logline gets the bare message.
  screenwrite(message + "\r\n");
  logline(message);
}
