#include "tavernix/consolerequests.h"

#include <string>

#include "common/helpers.h"
#include "platform/watch/nodeserver.h"
#include "tavernix/callerline.h"
#include "tavernix/lastfile/lastfile_common.h"
#include "tavernix/log.h"
#include "tavernix/output.h"
#include "tavernix/session.h"

bool takeconsoleminutes() {
  const int given = platform::watchtakeminutes();
  if (given == 0) return false;
  dorparm.timeleft = saturate16(static_cast<long long>(dorparm.timeleft) + given);
  platform::watchminutes(dorparm.timeleft);
  logline(" Sysop " + std::string(given > 0 ? "gave " : "took ") +
          numtext(given > 0 ? given : -given) + " minutes, " + numtext(dorparm.timeleft) + " left");
  return true;
}

bool showconsolemessage() {
  std::string text;
  if (!platform::watchtakemessage(text)) return false;
  const std::string line = consolemessageline(text);
  modemsend(line + "\a");
  screenwrite(line);
  return true;
}

std::string consolemessageline(const std::string& text) {
  return "\r\n\r\nMessage from the sysop: " + text + "\r\n\r\n";
}
