// USERFILE, the two-line drop file of Forbes doors.
#include "common/helpers.h"
#include "tavernix/doorfile/doorfile.h"
#include "tavernix/doorfile/dropfile.h"

void writeuserfile(const dorparmrecord& dp) {
  const std::string directory = dropdirectory(dp);
  writetextlines(directory + "USERFILE", {fieldtrim(dp.username), longtext(dp.doorbaud)});
  reportwritten(directory + "USERFILE");
}
