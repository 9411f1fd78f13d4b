#include "tavernix/lastfile/lastfile_max3.h"

#include <algorithm>

#include "common/helpers.h"
#include "tavernix/lastfile/lastfile_common.h"
#include "tavernix/log.h"

namespace {

// Rates a modem connects at or a port runs at that fit a word. Maximus cuts
// the rate to 16 bits (115200 arrives as 49664), so any other value is no
// rate at all.
constexpr uint16_t kStandardRates[] = {300,   600,   1200,  2400,  4800,  7200,  9600,
                                       12000, 14400, 16800, 19200, 21600, 24000, 26400,
                                       28800, 31200, 33600, 38400, 57600};

// A rate that is not standard is unknown: the locked rate stands for it when
// the parameter file sets one.
int32_t maxlinerate(uint16_t word, int32_t locked) {
  const bool standard = std::find(std::begin(kStandardRates), std::end(kStandardRates), word) !=
                        std::end(kStandardRates);
  return standard || locked <= 0 ? word : locked;
}

// A DOS date word and time word as "MM-DD-YY" and "HH:MM"; a stamp that is no
// date (never set) leaves both blank.
void setlastcall(dorparmrecord& dp, const uint8_t* stamp) {
  const uint16_t date = getu16(stamp), time = getu16(stamp + 2);
  const int day = date & 0x1F, month = (date >> 5) & 0x0F, year = 1980 + (date >> 9);
  const int hour = time >> 11, minute = (time >> 5) & 0x3F;
  if (day == 0 || month == 0 || month > 12) {
    setfield(dp.lastdate, "");
    setfield(dp.lasttime, "");
    return;
  }
  setfield(dp.lastdate, twodigits(month) + "-" + twodigits(day) + "-" + twodigits(year % 100));
  setfield(dp.lasttime, hour < 24 && minute < 60 ? twodigits(hour) + ":" + twodigits(minute) : "");
}

const char* const kLayoutNames[kMaxLayouts] = {"1.02", "2.x", "3.x", "3.x (Linux)"};

}  // namespace

void readmax3fields(dorparmrecord& dp, const maxrecord& r) {
  // An MD5 digest is no password the caller could type: unknown.
  const bool digest = (r.u8(maxrec::bits) & kMaxBitMd5Password) != 0;
  setfield(dp.userpassword, digest ? std::string() : r.text(maxrec::password));

  const uint16_t rate = r.u16(maxrec::rate);
  if (rate != 0) dp.userbaud = maxlinerate(rate, dp.tavernix.locked);

  setfield(dp.voicephone, r.text(maxrec::voicephone));
  setfield(dp.dataphone, r.text(maxrec::dataphone));
  dp.uploaded = r.i32(maxrec::uploadkb);
  dp.downloaded = r.i32(maxrec::downloadkb);
  setlastcall(dp, r.at(maxrec::lastcall));

  // The record says nothing of tabs and form feed: send neither.
  dp.tabs = 0;
  dp.formfeed = 0;
  const uint8_t video = r.u8(maxrec::video);
  setterminalkind(dp, video == kMaxVideoAnsi, video == kMaxVideoAvatar);

  std::string layout =
      std::string("LastUser layout : Maximus ") + kLayoutNames[static_cast<std::size_t>(r.layout)];
  if (r.has(maxrec::level)) layout += ", privilege level" + numtext(r.u16(maxrec::level));
  debugline(layout);
}
