// RemoteAccess: the caller's ExitInfo record and the port line of DORINFO1.DEF.
#include <vector>

#include "common/helpers.h"
#include "platform/dosfile.h"
#include "tavernix/fatal.h"
#include "tavernix/lastfile/lastfile.h"
#include "tavernix/lastfile/lastfile_common.h"
#include "tavernix/log.h"
#include "tavernix/output.h"
#include "tavernix/session.h"

namespace {

constexpr std::size_t kExitInfoLength = 480;
// VAL stops at the first character that is no digit: a fourth line longer
// than this is kept only this far.
constexpr std::size_t kPortLineKeep = 1024;

// Line 4 of the file (CR LF, LF or CR ends a line); empty when the file has
// fewer lines. Read a block at a time, so a huge earlier line neither hides
// the port line nor costs memory.
std::string fourthline(const platform::dosfile& f) {
  std::string line;
  int lineno = 1;
  bool aftercr = false;
  char block[4096];
  long at = 0;
  for (long n; (n = f.readat(at, block, static_cast<long>(sizeof block))) > 0; at += n) {
    for (long i = 0; i < n; ++i) {
      const char c = block[i];
      if (aftercr) {
        aftercr = false;
        if (c == '\n') continue;
      }
      if (c == '\r' || c == '\n') {
        if (lineno == 4) return line;
        ++lineno;
        aftercr = c == '\r';
      } else if (lineno == 4 && line.size() < kPortLineKeep) {
        line += c;
      }
    }
  }
  return lineno == 4 ? line : std::string();
}

// The numeric value of a text as BASIC's VAL reads an integer: leading
// blanks, an optional sign, then digits up to the first other character;
// no digits give 0. Saturates far beyond any port number.
long textvalue(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    if (v < 1000000) v = v * 10 + (s[i] - '0');
  return negative ? -v : v;
}

// Port index from line 4 ("COM" + number, 0 for a local caller): 255 local.
int16_t dorinfoport(const std::string& name) {
  platform::dosfile f;
  if (!f.open(name, platform::filemode::read)) fatal(1, "Cant Find " + name);
  const std::string line4 = fourthline(f);
  f.close();
  long port = textvalue(line4.size() > 3 ? line4.substr(3) : std::string()) - 1;
  if (port < 0) port = 255;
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

  dp.userbaud = getu16(p + 0);

  setfield(dp.username, countedtext(p + 241, 35));
  const std::string stored = fieldtext(dp.username);
  // The name has at most 35 bytes, so the stored field holds a blank.
  const std::size_t blank = stored.find(' ');
  setfield(dp.firstname, stored.substr(0, blank));
  setfield(dp.lastname, stored.substr(blank + 1));

  setfield(dp.location, countedtext(p + 277, 25));
  setfield(dp.userpassword, countedtext(p + 303, 15));

  const int16_t security = geti16(p + 373);
  setfield(dp.privname, numtext(security));
  dp.tavernix.helplevel = -1;
  dp.scrwidth = dp.localcols;
  dp.scrlength = geti16(p + 389);
  dp.privlevel = security;
  const uint8_t attributes = p[360];
  dp.formfeed = (attributes & 0x02) ? -1 : 0;
  dp.calls = geti16(p + 375);
  setfield(dp.lasttime, std::string(reinterpret_cast<const char*>(p + 346), 5));
  setfield(dp.lastdate, std::string(reinterpret_cast<const char*>(p + 352), 8));

  if (attributes & 0x08) {
    dp.ansi = -1;
    dp.tty = 0;
    dp.avatar = 0;
    setfield(dp.graphics, "  ANSI  ");
  } else {
    dp.ansi = 0;
    dp.tty = -1;
    dp.avatar = 0;
    setfield(dp.graphics, "  TTY   ");
  }

  dp.uploaded = geti16(p + 377);
  dp.downloaded = geti16(p + 379);
  dp.netmail = geti32(p + 441);
  dp.posted = geti16(p + 369);
  dp.lastread = geti16(p + 371);
  setfield(dp.dataphone, countedtext(p + 319, 12));
  setfield(dp.voicephone, countedtext(p + 332, 12));

  // The creation time is a counted text at 453 ("HH:MM", length byte 5);
  // the bytes after it belong to the next field, not to the seconds.
  const std::string created = countedtext(p + 453, 8) + ":00";
  const int32_t createdsecs = timesecs(created);
  const std::string logindate = countedtext(p + 426, 8);
  const int16_t loginday = daynumber(logindate);
  const clockreading now = clocknow();
  const int16_t today = daynumber(now.date);
  const long long seconds = static_cast<long long>(now.secs) - createdsecs;
  const long long minutes = seconds >= 0 ? seconds / 60 : -((59 - seconds) / 60);  // rounded down
  const long long difference = (static_cast<long long>(today) - loginday) * 1440 + minutes;
  const int16_t limit = geti16(p + 435);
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
  if (dp.localcaller != 0) dp.tavernix.comport = 255;
}
