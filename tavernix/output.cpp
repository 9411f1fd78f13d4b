/*
 * Gates local screen text on two session flags and picks the caller's form of a text.
 */
#include "tavernix/output.h"

#include "platform/screen/screen.h"
#include "tavernix/session.h"

void screenwrite(std::string_view text) {
  setarea("Writing to screen");
  if (dorparm.overwrite != -1 && dorparm.tavernix.snoop != -1) return;
  platform::consoleout(text);
}

std::string videopick(std::string_view plain, std::string_view ansi, std::string_view avatar) {
  setarea("Video Decipher/Send");
  std::string_view pick;
  // Later flags win: ansi beats tty, avatar beats both, and none gives an empty string.
  if (dorparm.tty != 0) pick = plain;
  if (dorparm.ansi != 0) pick = ansi;
  if (dorparm.avatar != 0) pick = avatar;
  return std::string(pick);
}
