// Opus 1.1x and 1.2x: the caller's LastUser record, lastus<node>.dat.
#include "common/helpers.h"
#include "tavernix/lastfile/lastfile.h"
#include "tavernix/lastfile/lastfile_common.h"
#include "tavernix/log.h"
#include "tavernix/output.h"

namespace {

constexpr std::size_t kOpusRecordLength = 1083;

}  // namespace

void readopususer(dorparmrecord& dp) {
  const std::string name =
      fieldtrim(dp.tavernix.syspath) + "lastus" + lastfilenode(dp.tavernix.task, "00") + ".dat";
  screenwrite("Reading Opus LastUser File ...  " + name + "\r\n");
  debugline("Reading Opus LastUser File ...  " + name);
  const std::vector<uint8_t> rec = readcallerrecord(name, kOpusRecordLength, false);
  const uint8_t* p = rec.data();

  dp.timeleft = saturate16(opusminutesleft(geti16(p + 1042), geti16(p + 1044), geti16(p + 1046),
                                           clocknow(), dp.tavernix.mintime));

  const int privilege = p[138];
  const std::string privname = opusprivname(privilege);

  const uint16_t rate = getu16(p + 1024);
  if (rate == 0) dp.localcaller = -1;
  dp.tavernix.comport = dp.localcaller != 0 ? 255 : geti16(p + 1026);

  resolvehelplevel(dp, p[139]);
  dp.privlevel = static_cast<int16_t>(privilege);
  setfield(dp.privname, privname);
  dp.scrwidth = p[172];
  dp.scrlength = p[173];
  dp.userbaud = rate;
  setlinesettings(dp);
  setlastusercity(dp, p + 36);
  setfield(dp.userpassword, trimtext(std::string_view(reinterpret_cast<const char*>(p + 72), 16)));
  dp.tabs = p[140];
  dp.calls = geti16(p + 136);
  dp.timeused = geti16(p + 156);
  dp.uploaded = geti32(p + 160);
  dp.downloaded = geti32(p + 164);

  // "Www Mmm DD HH:MM:SS YYYY": day, month and the year's last two digits
  // with the byte after them; the time as HH:MM.
  const std::string s(reinterpret_cast<const char*>(p + 1058), 25);
  setfield(dp.lastdate, s.substr(8, 2) + " " + s.substr(4, 3) + " " + s.substr(22, 3));
  setfield(dp.lasttime, s.substr(11, 5));

  const uint16_t flags = getu16(p + 146);
  dp.formfeed = (flags & 0x0080) ? -1 : 0;
  setterminalkind(dp, (flags & 0x0020) != 0, (flags & 0x0100) != 0);
  setlastusername(dp, p);

  lastuserdebug(dp);
}
