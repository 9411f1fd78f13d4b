// Opus 1.1x and 1.2x: the caller's LastUser record, lastus<node>.dat.
#include "common/helpers.h"
#include "platform/fossil/driver.h"
#include "tavernix/lastfile/lastfile.h"
#include "tavernix/lastfile/lastfile_common.h"
#include "tavernix/log.h"
#include "tavernix/output.h"

namespace {

constexpr std::size_t kOpusRecordLength = 1083;

// The fields of the record read here: byte offsets, with type and width
// (both of a text field).
namespace opusfield {
constexpr std::size_t name = 0;   // text 36
constexpr std::size_t city = 36;  // text 36
constexpr textat password{72, 16};
constexpr std::size_t calls = 136;       // word
constexpr std::size_t privilege = 138;   // byte: code 10h .. D0h
constexpr std::size_t helplevel = 139;   // byte
constexpr std::size_t tabs = 140;        // byte: non-zero, the terminal takes TAB
constexpr std::size_t flags = 146;       // word: the flag bits below
constexpr std::size_t timeused = 156;    // word: minutes
constexpr std::size_t uploads = 160;     // 32-bit
constexpr std::size_t downloads = 164;   // 32-bit
constexpr std::size_t width = 172;       // byte: screen columns
constexpr std::size_t length = 173;      // byte: screen lines
constexpr std::size_t rate = 1024;       // word, unsigned: connect rate, 0 for a local caller
constexpr std::size_t port = 1026;       // word: port index, 0 = COM1
constexpr std::size_t endminute = 1042;  // word: when the caller's time ends
constexpr std::size_t endhour = 1044;    // word
constexpr std::size_t endday = 1046;     // word: day of the month
constexpr textat lastcall{1058, 25};     // "Www Mmm DD HH:MM:SS YYYY"
}  // namespace opusfield

// Bits of the flags word.
constexpr uint16_t kOpusFormFeed = 0x0080;
constexpr uint16_t kOpusAnsi = 0x0020;
constexpr uint16_t kOpusAvatar = 0x0100;

}  // namespace

void readopususer(dorparmrecord& dp) {
  const std::string name =
      fieldtrim(dp.tavernix.syspath) + "lastus" + lastfilenode(dp.tavernix.task, "00") + ".dat";
  screenwrite("Reading Opus LastUser File ...  " + name + "\r\n");
  debugline("Reading Opus LastUser File ...  " + name);
  const std::vector<uint8_t> rec = readcallerrecord(name, kOpusRecordLength, false);
  const uint8_t* p = rec.data();

  dp.timeleft =
      saturate16(opusminutesleft(geti16(p + opusfield::endminute), geti16(p + opusfield::endhour),
                                 geti16(p + opusfield::endday), clocknow(), dp.tavernix.mintime));

  const int privilege = p[opusfield::privilege];
  const std::string privname = opusprivname(privilege);

  const uint16_t rate = getu16(p + opusfield::rate);
  if (rate == 0) dp.localcaller = -1;
  dp.tavernix.comport =
      dp.localcaller != 0 ? platform::kFossilLocalPort : geti16(p + opusfield::port);

  resolvehelplevel(dp, p[opusfield::helplevel]);
  dp.privlevel = static_cast<int16_t>(privilege);
  setfield(dp.privname, privname);
  dp.scrwidth = p[opusfield::width];
  dp.scrlength = p[opusfield::length];
  dp.userbaud = rate;
  setlinesettings(dp);
  setlastusercity(dp, p + opusfield::city);
  setfield(dp.userpassword, trimtext(rawtext(p, opusfield::password)));
  dp.tabs = p[opusfield::tabs];
  dp.calls = geti16(p + opusfield::calls);
  dp.timeused = geti16(p + opusfield::timeused);
  dp.uploaded = geti32(p + opusfield::uploads);
  dp.downloaded = geti32(p + opusfield::downloads);

  // "Www Mmm DD HH:MM:SS YYYY": day, month and the year's last two digits
  // with the byte after them; the time as HH:MM.
  const std::string s = rawtext(p, opusfield::lastcall);
  setfield(dp.lastdate, s.substr(8, 2) + " " + s.substr(4, 3) + " " + s.substr(22, 3));
  setfield(dp.lasttime, s.substr(11, 5));

  const uint16_t flags = getu16(p + opusfield::flags);
  dp.formfeed = (flags & kOpusFormFeed) ? -1 : 0;
  setterminalkind(dp, (flags & kOpusAnsi) != 0, (flags & kOpusAvatar) != 0);
  setlastusername(dp, p + opusfield::name);

  lastuserdebug(dp);
}
