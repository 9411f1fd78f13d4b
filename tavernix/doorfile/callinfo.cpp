// CALLINFO.BBS, the drop file of the WildCat family: WildCat 1.13, its
// Genesis variant, and WildCat 2.0.
#include "common/helpers.h"
#include "tavernix/doorfile/doorfile.h"
#include "tavernix/doorfile/dropfile.h"

namespace {

enum class callinfokind { wildcat113, genesis, wildcat20 };

// Line 2. A local session is "5" where the format has that code. A rate the
// table does not list takes the code of the fastest listed rate not above it
// (the slowest, 300, for anything below), so the line is always there.
std::string ratecode(const dorparmrecord& dp, callinfokind kind) {
  if (localsession(dp) && kind != callinfokind::genesis) return "5";
  const int32_t rate = dp.doorbaud;
  if (rate >= 19200) return "4";
  if (rate >= 9600) return "3";
  if (rate >= 2400) return "0";
  if (rate >= 1200) return "2";
  return "1";
}

bool leapyear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The clock reading one hour on, "MM/DD/YY HH:MM", following the calendar.
std::string houraftertext(const clockreading& now) {
  int month = digitpair(now.date, 0);
  int day = digitpair(now.date, 3);
  int year = digitpair(now.date, 6) * 100 + digitpair(now.date, 8);
  int hour = digitpair(now.time, 0) + 1;
  const int minute = digitpair(now.time, 3);
  if (hour >= 24) {
    hour -= 24;
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int monthdays =
        (month == 2 && leapyear(year)) ? 29 : kDays[(month >= 1 && month <= 12) ? month - 1 : 0];
    if (++day > monthdays) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  return twodigits(month) + "/" + twodigits(day) + "/" + twodigits(year % 100) + " " +
         twodigits(hour) + ":" + twodigits(minute);
}

void writecallinfo(const dorparmrecord& dp, callinfokind kind) {
  const bool wc20 = kind == callinfokind::wildcat20;
  const bool local = localsession(dp);
  const clockreading now = clocknow();
  const std::string hhmm = now.time.substr(0, 5);
  const std::string mmddyy =
      now.date.substr(0, 2) + "/" + now.date.substr(3, 2) + "/" + now.date.substr(8, 2);

  std::vector<std::string> lines = {
      fieldtrim(dp.username),                                  //  1 caller name
      ratecode(dp, kind),                                      //  2 rate code
      wc20 ? fieldtrim(dp.location) : fieldtext(dp.location),  //  3 city
      wc20 ? "200" : "20",                                     //  4 security level
      inttext(dp.timeleft),                                    //  5 minutes left
      dp.ansi == -1 ? "COLOR" : "MONO",                        //  6 screen
      fieldtrim(dp.userpassword),                              //  7 password
      "12",                                                    //  8 user record number
      wc20 ? "10" : "100",                                     //  9 minutes used
      hhmm,                                                    // 10 time of logon
      wc20 ? hhmm + " " + mmddyy : hhmm,                       // 11 time and date of logon
      wc20 ? "ABCDEFGHIJ" : "ABCD",                            // 12 conferences
      "0",                                                     // 13 files downloaded today
      wc20 ? "100" : "10",                                     // 14 daily file limit
      "300",                                                   // 15 kilobytes downloaded today
      "500",                                                   // 16 daily kilobyte limit
      "123-456-7890",                                          // 17 phone
      "12/29/90 14:22",                                        // 18 last call
      "NOVICE",                                                // 19 experience
      wc20 ? "All" : "N",                                      // 20 default protocol
      "12/29/90",                                              // 21 last date called
      "30",                                                    // 22 times on
      "24",                                                    // 23 page length
      "13",                                                    // 24 last message read
      "3",                                                     // 25 uploads
      wc20 ? "200" : "2000",                                   // 26 downloads
      "8",                                                     // 27 data bits
      local ? "LOCAL" : "REMOTE",                              // 28 session kind
      comtext(dp),                                             // 29 port
      "12/25/59",                                              // 30 birth date
  };
  if (wc20) {
    const int16_t task = dp.tavernix.task;
    const std::vector<std::string> more = {
        longtext(dp.tavernix.locked != 0 ? dp.tavernix.locked : dp.userbaud),  // 31 port rate
        "Normal Connection",                                                   // 32 connection
        houraftertext(now),                                                    // 33 time limit
        inttext(task == 0 ? int16_t{1} : task),                                // 34 node
        "3",                                                                   // 35 door number
    };
    lines.insert(lines.end(), more.begin(), more.end());
  }

  const std::string directory = dropdirectory(dp);
  writetextlines(directory + dropname("CALLINFO.BBS"), lines);
  reportwritten(directory + dropname("CALLINFO.BBS"));
}

}  // namespace

void writewildcat113(const dorparmrecord& dp) { writecallinfo(dp, callinfokind::wildcat113); }
void writewildcat20(const dorparmrecord& dp) { writecallinfo(dp, callinfokind::wildcat20); }
void writegenesis(const dorparmrecord& dp) { writecallinfo(dp, callinfokind::genesis); }
