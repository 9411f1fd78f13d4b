// Maximus: the caller's LastUser record, lastus<node>.bbs, in whichever
// layout the Maximus that wrote it uses.
#include <cstdio>

#include "common/helpers.h"
#include "platform/fossil/driver.h"
#include "tavernix/lastfile/lastfile.h"
#include "tavernix/lastfile/lastfile_common.h"
#include "tavernix/lastfile/lastfile_max3.h"
#include "tavernix/lastfile/lastfile_maxlayout.h"
#include "tavernix/log.h"
#include "tavernix/output.h"

namespace {

// Maximus 2.x and 3.x name the file with the node in hex (node 10:
// lastus0a.bbs); the decimal name comes first, and is the one a missing
// file is reported by.
std::string maxfilename(const dorparmrecord& dp) {
  const std::string dir = fieldtrim(dp.tavernix.syspath);
  const int16_t task = dp.tavernix.task;
  const std::string decimal = dir + "lastus" + lastfilenode(task, "ER") + ".bbs";
  if (task < 10 || fileexists(decimal) != 0) return decimal;
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02x", task);
  const std::string hexname = dir + "lastus" + hex + ".bbs";
  return fileexists(hexname) != 0 ? hexname : decimal;
}

// The fields 1.02 alone has, or holds in its own way.
void readmax102fields(dorparmrecord& dp, const maxrecord& r) {
  setfield(dp.userpassword, r.text(maxrec::password));
  dp.tabs = r.u8(maxrec::tabs);
  dp.uploaded = r.i16(maxrec::uploads);
  dp.downloaded = r.i16(maxrec::downloads);

  // "date time"; without a blank the whole text is the date.
  const std::string lastcall(reinterpret_cast<const char*>(r.at(maxrec::lastcalltext)),
                             maxrec::lastcalltext.width);
  const std::size_t blank = lastcall.find(' ');
  if (blank != std::string::npos) {
    setfield(dp.lastdate, lastcall.substr(0, blank));
    setfield(dp.lasttime, lastcall.substr(blank + 1));
  } else {
    setfield(dp.lastdate, trimtext(lastcall));
    setfield(dp.lasttime, "");
  }

  const uint8_t flags = r.u8(maxrec::flags);
  dp.formfeed = (flags & kMaxFlagFormfeed) ? -1 : 0;
  setterminalkind(dp, (flags & kMaxFlagAnsi) != 0, (flags & kMaxFlagAvatar) != 0);
}

}  // namespace

void readmaxuser(dorparmrecord& dp) {
  const std::string name = maxfilename(dp);
  screenwrite(" Reading Max LastUser File ...  " + name + "\r\n");
  debugline("Reading Max LastUser File ...  " + name);
  std::vector<uint8_t> rec = readcallerrecord(name, kMaxLongest, true);
  const maxlayout layout = maxlayoutof(filesize(name), rec);
  cutmaxtexts(rec, layout);
  const maxrecord r{rec.data(), layout};

  const int16_t privilege = r.i16(maxrec::privilege);
  const uint16_t rate = r.u16(maxrec::rate);
  if (rate == 0) dp.tavernix.comport = platform::kFossilLocalPort;
  if (dp.localcaller != 0) dp.tavernix.comport = platform::kFossilLocalPort;

  resolvehelplevel(dp, r.u8(maxrec::help));
  dp.privlevel = privilege;
  setfield(dp.privname, maxprivname(privilege));
  dp.scrwidth = r.u8(maxrec::width);
  dp.scrlength = r.u8(maxrec::length);
  dp.userbaud = rate;
  setlinesettings(dp);
  setlastusercity(dp, r.at(maxrec::city));
  dp.calls = r.i16(maxrec::calls);
  dp.timeused = r.i16(maxrec::timeused);
  setlastusername(dp, r.at(maxrec::name));

  // The BBS wrote the file when it counted the minutes left: those since then
  // come off, a door's too on the run after it.
  dp.timeleft =
      saturate16(stampedminutesleft(name, r.i16(maxrec::minutesleft), dp.tavernix.mintime));
  if (layout == maxlayout::v102)
    readmax102fields(dp, r);
  else
    readmax3fields(dp, r);
  lastuserdebug(dp);
}
