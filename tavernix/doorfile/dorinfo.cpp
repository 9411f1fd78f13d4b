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
  const std::string name = dropname("DORINFO" + node + ".DEF");
  const std::string directory = dropdirectory(dp);

  logline("Opening " + directory + name);

  const std::string linesettings = longtext(dp.doorbaud) + " BAUD," + fieldtrim(dp.parity) + "," +
                                   inttext(dp.databits) + "," + inttext(dp.stopbits);

  const std::vector<std::string> lines = {
      fieldtrim(dp.tavernix.bbsname),        //  1 BBS name
      fieldtrim(dp.sysopfirst),              //  2 sysop first name
      fieldtrim(dp.sysoplast),               //  3 sysop last name
      comtext(dp),                           //  4 serial port
      linesettings,                          //  5 line settings
      "0",                                   //  6 network flag
      fieldtrim(dp.firstname),               //  7 caller first name
      fieldtrim(dp.lastname),                //  8 caller last name
      fieldtrim(dp.location),                //  9 city
      longtext(std::abs(int32_t{dp.ansi})),  // 10 graphics: 1 ANSI
      longtext(dorinfosecurity(dp)),         // 11 security level
      inttext(dp.timeleft),                  // 12 minutes left
  };
  writetextlines(directory + name, lines);

  reportwritten(directory + name + " File");
}
