// DORINFOn.DEF, the drop file of the QuickBBS and RemoteAccess family.
#include <cstdlib>

#include "common/helpers.h"
#include "tavernix/doorfile/doorfile.h"
#include "tavernix/doorfile/dropfile.h"
#include "tavernix/log.h"

namespace {

// The caller's privilege on the scale the door expects. Opus 1.2x shares the
// Opus record and its numbering; other BBS kinds pass the value unchanged so
// that the file keeps its twelve lines.
int32_t dorinfosecurity(const dorparmrecord& dp) {
  const int32_t value = dp.privlevel;
  switch (dp.tavernix.bbstype) {
    case 1:
    case 4:
      return value * 125;
    case 2:
      return value * 3000;
    default:
      return value;
  }
}

}  // namespace

void writedorinfo(const dorparmrecord& dp) {
  const int16_t task = dp.tavernix.task;
  const std::string node = inttext(task == 0 ? int16_t{1} : task);
  const std::string name = "DORINFO" + node + ".DEF";
  const std::string directory = dropdirectory(dp);

  logline("Opening " + directory + name);

  const std::string line5 = longtext(dp.doorbaud) + " BAUD," + fieldtrim(dp.parity) + "," +
                            inttext(dp.databits) + "," + inttext(dp.stopbits);

  writetextlines(directory + name, {
                                       fieldtrim(dp.tavernix.bbsname),
                                       fieldtrim(dp.sysopfirst),
                                       fieldtrim(dp.sysoplast),
                                       comtext(dp),
                                       line5,
                                       "0",
                                       fieldtrim(dp.firstname),
                                       fieldtrim(dp.lastname),
                                       fieldtrim(dp.location),
                                       longtext(std::abs(int32_t{dp.ansi})),
                                       longtext(dorinfosecurity(dp)),
                                       inttext(dp.timeleft),
                                   });

  reportwritten(directory + name + " File");
}
