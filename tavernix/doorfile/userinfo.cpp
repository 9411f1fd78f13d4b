// USERINFO.TXT, the drop file of Milton doors.
#include "common/helpers.h"
#include "tavernix/doorfile/doorfile.h"
#include "tavernix/doorfile/dropfile.h"

void writeuserinfo(const dorparmrecord& dp) {
  const bool local = localsession(dp);
  const std::string directory = dropdirectory(dp);
  writetextlines(directory + "USERINFO.TXT", {
                                                 fieldtrim(dp.username),
                                                 local ? "LOCAL" : longtext(dp.doorbaud),
                                                 "8",
                                                 longtext(secondsleft(dp)),
                                                 local ? "LOCAL" : longtext(comnumber(dp)),
                                             });
  // This one has always been reported in lower case.
  reportmessage("written " + directory + "USERINFO.TXT");
}
