// DORINFO1.DEF (or DORINFOn.DEF for the node): the caller from the QuickBBS
// family's drop file alone, as today's BBS packages write it.
#include "common/helpers.h"
#include "tavernix/lastfile/lastfile.h"
#include "tavernix/lastfile/lastfile_common.h"
#include "tavernix/lastfile/lastfile_text.h"
#include "tavernix/log.h"
#include "tavernix/output.h"

namespace {

// The lines of the file and where each goes; the rest are not used.
enum dorinfoline : int {
  bbsname = 1,       // (not used)
  sysopfirst = 2,    // (not used; some packages repeat the first name on line 3)
  sysoplast = 3,     // (not used)
  comport = 4,       // "COM1" .., "COM0" local          -> the port
  baudline = 5,      // "57600" or "19200 BAUD,N,8,1"    -> userbaud, parity, databits, stopbits
  networked = 6,     // (not used)
  firstname = 7,     //                                  -> firstname, username
  lastname = 8,      //                                  -> lastname, username
  location = 9,      // city                             -> location
  graphics = 10,     // 0 plain, 1 or 2 ANSI             -> terminal kind
  security = 11,     // security level                   -> privlevel, privname
  minutesleft = 12,  //                                  -> timeleft
  dorinfolines = 12,
};

// The rate and, after it, ",parity,data bits,stop bits" when given.
void setbaudline(dorparmrecord& dp, const std::string& line) {
  dp.userbaud = static_cast<int32_t>(numberor(line, 0, 0x7FFFFFFF, 0));
  std::vector<std::string> parts(1);
  for (char c : line) {
    if (c == ',')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  if (parts.size() < 4) return;
  const std::string parity = uppertext(trimtext(parts[1]));
  if (parity == "N" || parity == "E" || parity == "O") setfield(dp.parity, parity);
  dp.databits = static_cast<int16_t>(numberor(parts[2], 5, 8, dp.databits));
  dp.stopbits = static_cast<int16_t>(numberor(parts[3], 1, 2, dp.stopbits));
}

}  // namespace

void readdorinfo(dorparmrecord& dp) {
  const std::string syspath = fieldtrim(dp.tavernix.syspath);
  const int16_t task = dp.tavernix.task;
  std::string name = syspath + "DORINFO" + inttext(task == 0 ? int16_t{1} : task) + ".DEF";
  // One package writes the node's number, another always 1.
  if (fileexists(name) == 0 && fileexists(syspath + "DORINFO1.DEF") != 0)
    name = syspath + "DORINFO1.DEF";
  screenwrite("         Reading DORINFO ...  " + name + "\r\n");
  debugline("Reading DORINFO ...  " + name);
  long long stamp = 0;
  const std::vector<std::string> l = readcallerlines(name, dorinfolines, stamp);
  settextdefaults(dp);
  dp.tavernix.helplevel = -1;  // no help level in the file: the menu file is shown

  setbaudline(dp, lineof(l, baudline));
  setcallerport(dp, comlineport(dp, lineof(l, comport), dp.userbaud));

  const std::string first = lineof(l, firstname);
  const std::string last = lineof(l, lastname);
  setfield(dp.username, last.empty() ? first : first + " " + last);
  setfield(dp.firstname, first);
  setfield(dp.lastname, last.empty() ? " " : last);
  setfield(dp.location, lineof(l, location));

  setterminalkind(dp, heldnumber(lineof(l, graphics)) != 0, false);
  setsecurity(dp, heldnumber(lineof(l, security)));
  setminutesleft(dp, stamp, heldnumber(lineof(l, minutesleft)));

  lastuserdebug(dp);
}
