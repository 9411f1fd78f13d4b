// RemoteAccess: the caller's ExitInfo record and the port line of DORINFO1.DEF.
#include <vector>

#include "common/helpers.h"
#include "platform/fossil/driver.h"
#include "platform/host/dosfile.h"
#include "tavernix/fatal.h"
#include "tavernix/lastfile/lastfile.h"
#include "tavernix/lastfile/lastfile_common.h"
#include "tavernix/lastfile/lastfile_text.h"
#include "tavernix/log.h"
#include "tavernix/output.h"
#include "tavernix/session.h"

namespace {

constexpr std::size_t kExitInfoLength = 480;

// The fields of the record read here: byte offsets, with type and width
// (both of a text field; a counted one has its length byte at the offset).
namespace exitfield {
constexpr std::size_t rate = 0;          // word, unsigned: connect rate
constexpr textat name{241, 35};          // counted
constexpr textat city{277, 25};          // counted
constexpr textat password{303, 15};      // counted
constexpr textat dataphone{319, 12};     // counted
constexpr textat voicephone{332, 12};    // counted
constexpr textat lasttime{346, 5};       // after its length byte at 345
constexpr textat lastdate{352, 8};       // after its length byte at 351
constexpr std::size_t attributes = 360;  // byte: the attribute bits below
constexpr std::size_t posted = 369;      // word: messages posted
constexpr std::size_t lastread = 371;    // word: last message read
constexpr std::size_t security = 373;    // word: security level
constexpr std::size_t calls = 375;       // word
constexpr std::size_t uploads = 377;     // word
constexpr std::size_t downloads = 379;   // word
constexpr std::size_t length = 389;      // word: screen lines
constexpr textat logindate{426, 8};      // counted, month-day-year
constexpr std::size_t timelimit = 435;   // word: minutes, as the BBS passed them
constexpr std::size_t netmail = 441;     // 32-bit: netmail credit
constexpr textat created{453, 8};        // counted: the time the record was made
}  // namespace exitfield

// Bits of the attribute byte.
constexpr uint8_t kExitFormFeed = 0x02;
constexpr uint8_t kExitAnsi = 0x08;

// VAL stops at the first character that is no digit: a fourth line longer
// than this is kept only this far.
constexpr std::size_t kPortLineKeep = 1024;

// Port index from line 4 ("COM" + number, 0 for a local caller).
int16_t dorinfoport(const std::string& name) {
  platform::dosfile f;
  if (!f.open(name, platform::filemode::read)) fatal(1, "Cant Find " + name);
  // Line 4 as it is: the port number is read as VAL reads it, 0 when
  // there is none.
  const std::string line4 = lineof(filelines(f, 4, kPortLineKeep), 4);
  f.close();
  long port = 0;
  if (line4.size() > 3) leadingnumber(line4.substr(3), port);
  port -= 1;
  if (port < 0) port = platform::kFossilLocalPort;
  return saturate16(port);
}

}  // namespace

void readexitinfo(dorparmrecord& dp) {
  const std::string syspath = fieldtrim(dp.tavernix.syspath);
  const std::string name = syspath + "exitinfo.bbs";
  screenwrite("     Reading Remote Access ...  " + name + "\r\n");
  debugline("Reading RemoteAccess' " + name);
  const std::vector<uint8_t> rec = readcallerrecord(name, kExitInfoLength, false);
  const uint8_t* p = rec.data();
  setarea("Reading RA's ExitInfo File");

  dp.userbaud = getu16(p + exitfield::rate);

  setfield(dp.username, countedtext(p, exitfield::name));
  const std::string stored = fieldtext(dp.username);
  // The name has at most 35 bytes, so the stored field holds a blank.
  const std::size_t blank = stored.find(' ');
  setfield(dp.firstname, stored.substr(0, blank));
  setfield(dp.lastname, stored.substr(blank + 1));

  setfield(dp.location, countedtext(p, exitfield::city));
  setfield(dp.userpassword, countedtext(p, exitfield::password));

  const int16_t security = geti16(p + exitfield::security);
  setfield(dp.privname, numtext(security));
  dp.tavernix.helplevel = -1;
  dp.scrwidth = dp.localcols;
  dp.scrlength = geti16(p + exitfield::length);
  dp.privlevel = security;
  const uint8_t attributes = p[exitfield::attributes];
  dp.formfeed = (attributes & kExitFormFeed) ? -1 : 0;
  dp.calls = geti16(p + exitfield::calls);
  setfield(dp.lasttime, rawtext(p, exitfield::lasttime));
  setfield(dp.lastdate, rawtext(p, exitfield::lastdate));

  setterminalkind(dp, (attributes & kExitAnsi) != 0, false);

  dp.uploaded = geti16(p + exitfield::uploads);
  dp.downloaded = geti16(p + exitfield::downloads);
  dp.netmail = geti32(p + exitfield::netmail);
  dp.posted = geti16(p + exitfield::posted);
  dp.lastread = geti16(p + exitfield::lastread);
  setfield(dp.dataphone, countedtext(p, exitfield::dataphone));
  setfield(dp.voicephone, countedtext(p, exitfield::voicephone));

  // The creation time is counted "HH:MM" (length byte 5); the bytes after
  // it belong to the next field, not to the seconds.
  const std::string created = countedtext(p, exitfield::created) + ":00";
  const int32_t createdsecs = timesecs(created);
  const std::string logindate = countedtext(p, exitfield::logindate);
  const int16_t loginday = daynumber(logindate);
  const clockreading now = clocknow();
  const int16_t today = daynumber(now.date);
  const long long seconds = static_cast<long long>(now.secs) - createdsecs;
  const long long minutes = seconds >= 0 ? seconds / 60 : -((59 - seconds) / 60);  // rounded down
  const long long difference = (static_cast<long long>(today) - loginday) * 1440 + minutes;
  const int16_t limit = geti16(p + exitfield::timelimit);
  dp.timeleft = saturate16(limit - difference - dp.tavernix.mintime);

  debugline("ExitInfo Created : " + created + " => " + numtext(createdsecs) +
            " secs after midnight");
  debugline("      Login Date : " + logindate + " => " + numtext(loginday) + " days after 1-1-70");
  debugline("      Now it is  : " + numtext(now.secs) + " secs after midnight");
  debugline("      Now it is  : " + numtext(today) + " days after 1-1-70");
  debugline("      Difference : " + numtext(static_cast<long>(difference)) + " minutes");
  debugline("Time left passed from RA  : " + numtext(limit) + " mins");
  debugline("Time left for Tavernix    : " + numtext(dp.timeleft) + " mins ");

  setlinesettings(dp);

  const std::string dorinfo = syspath + "DORINFO1.DEF";
  if (fileexists(dorinfo) == 0) fatal(1, "Cant Find " + dorinfo);
  dp.tavernix.comport = dorinfoport(dorinfo);
  if (dp.localcaller != 0) dp.tavernix.comport = platform::kFossilLocalPort;
}
