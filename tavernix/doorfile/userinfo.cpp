// USERINFO.TXT, the drop file of Milton doors.
#include "common/helpers.h"
#include "tavernix/doorfile/doorfile.h"
#include "tavernix/doorfile/dropfile.h"

void writeuserinfo(const dorparmrecord& dp) {
  const bool local = localsession(dp);
  const std::string directory = dropdirectory(dp);
  const std::vector<std::string> lines = {
      fieldtrim(dp.username),                     // 1 caller name
      local ? "LOCAL" : longtext(dp.doorbaud),    // 2 rate
      "8",                                        // 3
      longtext(secondsleft(dp)),                  // 4 seconds left
      local ? "LOCAL" : longtext(comnumber(dp)),  // 5 COM number
  };
  writetextlines(directory + dropname("USERINFO.TXT"), lines);
  // This one has always been reported in lower case.
  reportmessage("written " + directory + dropname("USERINFO.TXT"));
}
