// CHAIN.TXT, the drop file of WWIV.
#include "common/helpers.h"
#include "tavernix/doorfile/doorfile.h"
#include "tavernix/doorfile/dropfile.h"

void writechaintxt(const dorparmrecord& dp) {
  const bool local = localsession(dp);
  const std::string first = fieldrtrim(dp.firstname);
  const std::string path = fieldrtrim(dp.game.path);

  std::vector<std::string> lines = {
      "12", first, fieldtrim(dp.username), first, "27", "F", "358.00", "12/29/90", "80",
      "24", "90"};
  lines.push_back(local ? "1" : "0");
  lines.push_back("0");
  lines.push_back(dp.ansi == -1 ? "1" : "0");
  lines.push_back(local ? "0" : "1");
  lines.push_back(longtext(secondsleft(dp)));
  lines.push_back(path);
  lines.push_back(path);
  lines.push_back("901229.LOG");
  lines.push_back(local ? "KB" : longtext(dp.doorbaud));
  lines.push_back(local ? "0" : longtext(comnumber(dp)));
  lines.push_back(fieldtrim(dp.tavernix.bbsname));
  lines.push_back(fieldtrim(dp.tavernix.sysopname));
  lines.push_back(longtext(secondsofday() + 600));
  lines.insert(lines.end(), {"600", "0", "0", "220", "7", "8N1"});

  const std::string directory = dropdirectory(dp);
  writetextlines(directory + "CHAIN.TXT", lines);
  reportwritten(directory + "CHAIN.TXT");
}
