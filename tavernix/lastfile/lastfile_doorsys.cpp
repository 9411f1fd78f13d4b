// DOOR.SYS: the caller from the 52-line file today's BBS packages write, or
// from its 31-line short form (the first 31 lines of the same table).
#include <algorithm>

#include "common/helpers.h"
#include "tavernix/lastfile/lastfile.h"
#include "tavernix/lastfile/lastfile_common.h"
#include "tavernix/lastfile/lastfile_text.h"
#include "tavernix/log.h"
#include "tavernix/output.h"

namespace {

// The lines of the file and where each goes; the rest are not used.
enum doorsysline : int {
  comport = 1,       // "COM1:" .. , "COM0:" local       -> the port
  baudrate = 2,      // the caller's rate                -> userbaud
  databits = 3,      // 7 or 8                           -> databits
  node = 4,          // node number                      -> task
  username = 10,     // the caller's full name           -> username, firstname, lastname
  location = 11,     // calling from                     -> location
  homephone = 12,    //                                  -> voicephone
  dataphone = 13,    // work or data phone               -> dataphone
  password = 14,     //                                  -> userpassword
  security = 15,     // security level                   -> privlevel, privname
  timeson = 16,      // number of calls                  -> calls
  lastdate = 17,     // MM/DD/YY or MM-DD-YY             -> lastdate
  secondsleft = 18,  // seconds left, when no minutes    -> timeleft
  minutesleft = 19,  // minutes left                     -> timeleft
  graphics = 20,     // GR (ANSI), NG (plain), 7E, RIP   -> terminal kind
  pagelength = 21,   // screen lines                     -> scrlength
  expert = 22,       // Y expert, N novice               -> helplevel
  uploads = 28,      //                                  -> uploaded
  downloads = 29,    //                                  -> downloaded
  shortlines = 31,   // the end of the short form
  alias = 36,        // handle                           -> the name when no full name
  lasttime = 45,     // time of the last call, HH:MM     -> lasttime
  messages = 52,     // messages left                    -> posted
  doorsyslines = 52,
};

long numberline(const std::vector<std::string>& l, int n) { return heldnumber(lineof(l, n)); }

}  // namespace

void readdoorsys(dorparmrecord& dp) {
  const std::string name = fieldtrim(dp.tavernix.syspath) + "DOOR.SYS";
  screenwrite("        Reading DOOR.SYS ...  " + name + "\r\n");
  debugline("Reading DOOR.SYS ...  " + name);
  long long stamp = 0;
  const std::vector<std::string> l = readcallerlines(name, doorsyslines, stamp);
  settextdefaults(dp);

  const long rate = numberor(lineof(l, baudrate), 0, 0x7FFFFFFF, 0);
  dp.userbaud = static_cast<int32_t>(rate);
  dp.databits = static_cast<int16_t>(numberor(lineof(l, databits), 7, 8, 8));
  setcallerport(dp, comlineport(dp, lineof(l, comport), rate));
  const long nodeno = numberor(lineof(l, node), 1, 32767, 0);
  if (nodeno > 0) dp.tavernix.task = static_cast<int16_t>(nodeno);

  const std::string full = lineof(l, username);
  setcallername(dp, full.empty() ? lineof(l, alias) : full);
  std::string city = lineof(l, location);
  std::replace(city.begin(), city.end(), ',', ' ');
  setfield(dp.location, city);
  setfield(dp.voicephone, lineof(l, homephone));
  setfield(dp.dataphone, lineof(l, dataphone));
  setfield(dp.userpassword, lineof(l, password));
  setsecurity(dp, numberline(l, security));
  dp.calls = saturate16(numberline(l, timeson));
  std::string date = lineof(l, lastdate);
  std::replace(date.begin(), date.end(), '/', '-');
  setfield(dp.lastdate, date);

  long minutes = 0;
  if (!leadingnumber(lineof(l, minutesleft), minutes)) minutes = numberline(l, secondsleft) / 60;
  setminutesleft(dp, stamp, minutes);

  const std::string kind = uppertext(lineof(l, graphics));
  setterminalkind(dp, kind == "GR" || kind == "RIP" || kind == "ANSI", false);
  dp.scrlength = static_cast<int16_t>(numberor(lineof(l, pagelength), 1, 255, dp.scrlength));
  resolvehelplevel(dp, uppertext(lineof(l, expert)) == "Y" ? 0 : 4);
  dp.uploaded = static_cast<int32_t>(numberline(l, uploads));
  dp.downloaded = static_cast<int32_t>(numberline(l, downloads));
  setfield(dp.lasttime, lineof(l, lasttime).substr(0, 5));
  dp.posted = static_cast<int32_t>(numberline(l, messages));

  lastuserdebug(dp);
}
