// USERFILE, the two-line drop file of Forbes doors.
#include "common/helpers.h"
#include "tavernix/doorfile/doorfile.h"
#include "tavernix/doorfile/dropfile.h"

void writeuserfile(const dorparmrecord& dp) {
  const std::string directory = dropdirectory(dp);
  const std::vector<std::string> lines = {
      fieldtrim(dp.username),  // 1 caller name
      longtext(dp.doorbaud),   // 2 rate
  };
  writetextlines(directory + dropname("USERFILE"), lines);
  reportwritten(directory + dropname("USERFILE"));
}
