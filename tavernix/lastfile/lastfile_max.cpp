// Maximus 1.02: the caller's LastUser record, lastus<node>.bbs.
#include "common/helpers.h"
#include "tavernix/lastfile/lastfile.h"
#include "tavernix/lastfile/lastfile_common.h"
#include "tavernix/log.h"
#include "tavernix/output.h"

namespace {

constexpr std::size_t kMaxRecordLength = 180;

}  // namespace

void readmaxuser(dorparmrecord& dp) {
  const std::string name =
      fieldtrim(dp.tavernix.syspath) + "lastus" + lastfilenode(dp.tavernix.task, "ER") + ".bbs";
  screenwrite(" Reading Max LastUser File ...  " + name + "\r\n");
  debugline("Reading Max LastUser File ...  " + name);
  const std::vector<uint8_t> rec = readcallerrecord(name, kMaxRecordLength, true);
  const uint8_t* p = rec.data();

  // The file was written when the minutes left at offset 110 were counted.
  filedaterecord fd;
  filedate(name, fd);
  const std::string filedatetext =
      twodigits(fd.month) + "-" + twodigits(fd.day) + "-" + inttext(fd.year);
  const std::string filetimetext =
      twodigits(fd.hour) + ":" + twodigits(fd.minute) + ":" + twodigits(fd.second);
  dp.timeleft = saturate16(
      maxminutesleft(filedatetext, filetimetext, geti16(p + 110), clocknow(), dp.tavernix.mintime));

  const int16_t privilege = geti16(p + 140);
  const std::string privname = maxprivname(privilege);

  const uint16_t rate = getu16(p + 164);
  if (rate == 0) dp.tavernix.comport = 255;
  if (dp.localcaller != 0) dp.tavernix.comport = 255;

  resolvehelplevel(dp, p[130]);
  dp.privlevel = privilege;
  setfield(dp.privname, privname);
  dp.scrwidth = p[174];
  dp.scrlength = p[175];
  dp.userbaud = rate;
  setlinesettings(dp);
  setlastusercity(dp, p + 36);
  setfield(dp.userpassword, trimtext(std::string_view(reinterpret_cast<const char*>(p + 112), 16)));
  dp.tabs = p[132];
  dp.calls = geti16(p + 128);
  dp.timeused = geti16(p + 162);
  dp.uploaded = geti16(p + 166);
  dp.downloaded = geti16(p + 168);

  // "date time"; without a blank the whole text is the date.
  const std::string lastcall(reinterpret_cast<const char*>(p + 142), 19);
  const std::size_t blank = lastcall.find(' ');
  if (blank != std::string::npos) {
    setfield(dp.lastdate, lastcall.substr(0, blank));
    setfield(dp.lasttime, lastcall.substr(blank + 1));
  } else {
    setfield(dp.lastdate, trimtext(lastcall));
    setfield(dp.lasttime, "");
  }

  const uint8_t flags = p[138];
  dp.formfeed = (flags & 0x80) ? -1 : 0;
  setterminalkind(dp, (flags & 0x20) != 0, (flags & 0x04) != 0);
  setlastusername(dp, p);

  lastuserdebug(dp);
}
