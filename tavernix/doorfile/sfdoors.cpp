// SFDOORS.DAT, the drop file of Spitfire.
#include "common/helpers.h"
#include "tavernix/doorfile/doorfile.h"
#include "tavernix/doorfile/dropfile.h"

void writesfdoors(const dorparmrecord& dp) {
  const bool local = localsession(dp);
  const bool locked = dp.tavernix.locked != 0;
  const std::string directory = dropdirectory(dp);

  std::vector<std::string> lines;
  lines.push_back("2");
  lines.push_back(fieldtrim(dp.username));
  lines.push_back(fieldtrim(dp.userpassword));
  lines.push_back(fieldtrim(dp.firstname));
  lines.push_back(local ? "0" : longtext(dp.doorbaud));
  lines.push_back(local ? "0" : longtext(comnumber(dp)));
  lines.push_back(inttext(dp.timeleft));
  lines.push_back(longtext(secondsofday()));
  lines.push_back(directory);
  lines.push_back(dp.ansi == -1 ? "TRUE" : "FALSE");
  lines.insert(lines.end(), {"40", "3", "35", "6"});
  lines.push_back(longtext(secondsofday()));
  lines.insert(lines.end(), {"0", "FALSE", "FALSE"});
  lines.push_back(locked ? "TRUE" : "FALSE");
  lines.push_back(longtext(locked ? dp.tavernix.locked : dp.userbaud));
  lines.insert(lines.end(), {"FALSE", "1", "1"});
  lines.push_back(inttext(dp.tavernix.task));
  lines.insert(lines.end(), {"10", "0", "500000", "0", "120", "1240", "123-456-7890"});
  lines.push_back(fieldtrim(dp.location));

  writetextlines(directory + "SFDOORS.DAT", lines);
  reportwritten(directory + "SFDOORS.DAT");
}
