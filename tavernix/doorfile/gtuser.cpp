// GTUSER.BBS, the one-line drop file of GTPower.
#include "common/helpers.h"
#include "tavernix/doorfile/doorfile.h"
#include "tavernix/doorfile/dropfile.h"

void writegtuser(const dorparmrecord& dp) {
  // One line: the COM number, a blank, the caller's name and a Ctrl-Z
  // before the CR LF. No case for a local session: port index 255 gives 256.
  const std::string directory = dropdirectory(dp);
  writetextlines(directory + dropname("GTUSER.BBS"),
                 {longtext(comnumber(dp)) + " " + fieldtrim(dp.username) + "\x1A"});
  reportwritten(directory + dropname("GTUSER.BBS"));
}
