/*
 * Helpers that turn caller records of several layouts into fields of the session record. A record
 * is loaded whole into a zeroed buffer, or the program ends; text is then cut from it by offset or
 * count byte, and the setters store name, city, terminal and line settings. Minutes left are
 * worked out in long long and may go negative; saturate16 brings such a number into 16-bit range.
 */
#include <algorithm>
#include <limits>

#include "common/helpers.h"
#include "common/recordfile.h"
#include "platform/host/clock.h"
#include "platform/host/wholenumber.h"
#include "tavernix/fatal.h"
#include "tavernix/lastfile/lastfile_common.h"
#include "tavernix/log.h"

namespace {

// One privilege level under two codings, so either lookup gives the same six-character name.
struct privilege {
  int16_t maxvalue;
  int opuscode;
  const char* name;
};

// The codings have gaps: 9 and 0xC0 have no row, so both lookups answer six blanks for them.
const privilege kPrivileges[] = {
    {-2, 0x10, " Twit "}, {0, 0x30, "Disgr "}, {1, 0x40, "Limitd"},  {2, 0x50, "Normal"},
    {3, 0x60, "Worthy"},  {4, 0x70, "Privil"}, {5, 0x80, "Favour"},  {6, 0x90, "Extra "},
    {7, 0xA0, "Clerk "},  {8, 0xB0, "AsSys "}, {10, 0xD0, "SysOp "},
};

}  // namespace

std::string lastfilenode(int16_t task, const std::string& zerotext) {
  return task == 0 ? zerotext : twodigits(task);
}

// Returns only after a successful read, because fatal never comes back. The trace flag affects
// just the debug lines; a missing and an empty file end in the same fatal error.
std::vector<uint8_t> readcallerrecord(const std::string& name, std::size_t length, bool trace) {
  std::vector<uint8_t> buf(length, 0);
  bool ok = true;
  const int32_t size = filesize(name);  // -1 when it is not there
  if (size < 0) {
    if (trace) debugline(name + " doesn't exist!");
    ok = false;
  } else if (size == 0) {
    if (trace) debugline(name + " has zero length!");
    ok = false;
  }
  // A file gone between the test and the read counts as missing too.
  if (!ok || !readrecord(name, length, 1, buf.data())) fatal(1, "Cant Find " + name);
  return buf;
}

int16_t saturate16(long long v) {
  constexpr long long lo = std::numeric_limits<int16_t>::min();
  constexpr long long hi = std::numeric_limits<int16_t>::max();
  return static_cast<int16_t>(std::clamp(v, lo, hi));
}

// The first byte is the count and the text follows it, so width + 1 bytes must be readable. A
// count above the width is cut: 200 in a field of 35 gives 35 characters.
std::string countedtext(const uint8_t* p, std::size_t width) {
  const std::size_t n = std::min<std::size_t>(p[0], width);
  return std::string(reinterpret_cast<const char*>(p + 1), n);
}

std::string rawtext(const uint8_t* rec, textat field) {
  return std::string(reinterpret_cast<const char*>(rec + field.offset), field.width);
}

// Counts minute boundaries crossed, not full minutes elapsed: stamp 59 and now 61 make one minute
// gone, so 60 minutes with a mintime of 5 leave 54. A stamp later than now counts as no time gone.
long long minutesleftsince(long long stamp, double now, long long minutes, int32_t mintime) {
  const auto minuteof = [](double t) { return static_cast<long long>(platform::floorof(t / 60)); };
  const long long gone = minuteof(now) - minuteof(static_cast<double>(stamp));
  return minutes - std::max(0LL, gone) - mintime;
}

long long stampedminutesleft(const std::string& filename, long long minutes, int32_t mintime) {
  return minutesleftsince(filestamp(filename), platform::utcseconds(), minutes, mintime);
}

long long opusminutesleft(int16_t endminute, int16_t endhour, int16_t endday,
                          const clockreading& now, int32_t mintime) {
  const long long nowminute = 60LL * digitpair(now.time, 0) + digitpair(now.time, 3);
  long long end = 60LL * endhour + endminute;
  // A different day number is taken as tomorrow. At 23:50 with the end at 0:20, 20 + 1440 - 1430
  // leaves 30 minutes before mintime comes off.
  if (digitpair(now.date, 3) != endday) end += 1440;
  return end - nowminute - mintime;
}

std::string maxprivname(int16_t value) {
  for (const privilege& p : kPrivileges)
    if (p.maxvalue == value) return p.name;
  return "      ";
}

std::string opusprivname(int code) {
  for (const privilege& p : kPrivileges)
    if (p.opuscode == code) return p.name;
  return "      ";
}

void setlinesettings(dorparmrecord& dp) {
  setfield(dp.parity, "N");
  dp.stopbits = 1;
  dp.databits = 8;
}

void setlastusercity(dorparmrecord& dp, const uint8_t* city36) {
  std::string city(reinterpret_cast<const char*>(city36), 36);
  std::replace(city.begin(), city.end(), ',', ' ');
  setfield(dp.location, trimtext(city));
}

void setlastusername(dorparmrecord& dp, const uint8_t* name36) {
  const std::string name = trimtext(std::string_view(reinterpret_cast<const char*>(name36), 36));
  setfield(dp.username, name);
  // Only the first blank splits: "MARY ANN SMITH" gives MARY and "ANN SMITH". A one-word name gets
  // a single blank as its last name.
  const std::size_t blank = name.find(' ');
  if (blank != std::string::npos) {
    setfield(dp.firstname, name.substr(0, blank));
    setfield(dp.lastname, name.substr(blank + 1));
  } else {
    setfield(dp.firstname, name);
    setfield(dp.lastname, " ");
  }
}

// Leaves exactly one of ansi, avatar and tty at -1. The avatar step must follow the ansi step,
// since it clears ansi again when both are asked for.
void setterminalkind(dorparmrecord& dp, bool ansi, bool avatar) {
  if (ansi) {
    setfield(dp.graphics, "  ANSI  ");
    dp.ansi = -1;
    dp.avatar = 0;
    dp.tty = 0;
  } else {
    dp.ansi = 0;
  }
  if (avatar) {
    setfield(dp.graphics, " AVATAR ");
    dp.avatar = -1;
    dp.tty = 0;
    dp.ansi = 0;
  } else {
    dp.avatar = 0;
  }
  if (!ansi && !avatar) {
    dp.tty = -1;
    setfield(dp.graphics, "  TTY  ");
  }
}

// A level already at -1 stays; otherwise byte 3 gives 0 and byte 4 gives -1.
void resolvehelplevel(dorparmrecord& dp, int helpbyte) {
  if (dp.tavernix.helplevel != -1) dp.tavernix.helplevel = helpbyte > 3 ? -1 : 0;
}

void lastuserdebug(const dorparmrecord& dp) {
  if (!debugging()) return;
  debugline("     User Name : " + fieldrtrim(dp.username));
  debugline("     User City : " + fieldrtrim(dp.location));
  debugline("   User Privil : " + fieldrtrim(dp.privname));
  debugline("    User Calls : " + numtext(dp.calls));
  debugline("User Time Used : " + numtext(dp.timeused));
  debugline(" User Graphics : " + fieldrtrim(dp.graphics));
  debugline(" User Baudrate : " + numtext(dp.userbaud));
  debugline("Time Remaining : " + numtext(dp.timeleft));
  debugline("     Com Port  : " + numtext(dp.tavernix.comport));
  // Not chosen yet at this point: a never-assigned field holds NUL bytes,
  // which have no place in a text file.
  debugline("     Menu File : " + fieldtrim(dp.menufile));
}
