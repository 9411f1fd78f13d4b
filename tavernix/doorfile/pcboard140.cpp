// PCBOARD.SYS, PCBOARD.DAT and USERS in the layout of PCBoard 14.0.
#include <string>
#include <vector>

#include "common/fields.h"
#include "common/helpers.h"
#include "tavernix/doorfile/doorfile.h"
#include "tavernix/doorfile/dropfile.h"
#include "tavernix/doorfile/pcboard.h"
#include "tavernix/doorfile/pcbrecord.h"

namespace {

// Three blanks and the door rate's digits, the last five characters of that:
// rates of three to five digits come out right-aligned, 115200 as "15200".
std::string ratedigitsfive(const dorparmrecord& dp) {
  const std::string text = "   " + longtext(dp.doorbaud);
  return text.substr(text.size() > 5 ? text.size() - 5 : 0);
}

void pcbsys140(const dorparmrecord& dp, const std::string& path) {
  pcbrecord rec = blankrecord(128);
  overlaytext(rec, 1, 2, "-1");                        // display on
  overlaytext(rec, 3, 2, " 0");                        // printer
  overlaytext(rec, 5, 2, " 0");                        // page bell
  overlaytext(rec, 7, 2, " 0");                        // caller alarm
  overlaytext(rec, 10, 2, " 0");                       // error corrected; 9: sysop flag
  overlaytext(rec, 12, 1, dp.ansi == -1 ? "Y" : "N");  // graphics
  overlaytext(rec, 13, 1, "U");                        // node chat status
  overlaytext(rec, 14, 5, ratedigitsfive(dp));         // port rate
  overlaytext(rec, 19, 5, localsession(dp) ? "Local" : ratetext(dp, 5));  // connect rate
  overlayint(rec, 24, 2);                                                 // user record number
  overlaytext(rec, 26, 15, fieldtext(dp.firstname));                      // first name
  overlaytext(rec, 41, 12, fieldtext(dp.userpassword));                   // password
  overlayint(rec, 53, static_cast<int16_t>(secondsofday() / 60));         // logon, minutes
  overlayint(rec, 55, 0);                                                 // minutes used today
  overlaytext(rec, 57, 5, clocknow().time.substr(0, 5));                  // logon, HH:MM
  overlayint(rec, 62, dp.timeleft);                                       // minutes allowed
  overlayint(rec, 64, 500);                                               // kilobytes allowed
  overlaytext(rec, 66, 1, "5");                                           // conference
  overlaytext(rec, 67, 5, "13426");                                       // conferences joined
  overlaytext(rec, 72, 5, "13426");                                       // conferences scanned
  overlayint(rec, 77, 0);                                                 // conference added time
  overlayint(rec, 79, 0);                                                 // credit minutes
  overlaytext(rec, 85, 25, fieldtext(dp.username));                       // full name; 81: language
  overlayint(rec, 110, dp.timeleft);                                      // minutes left
  // One byte: node numbers beyond it are held at the nearest end.
  const int16_t task = dp.tavernix.task;
  overlaybyte(rec, 112, static_cast<uint8_t>(task < 0 ? 0 : task > 255 ? 255 : task));  // node
  overlaytext(rec, 113, 5, "00:00");  // event time
  overlaytext(rec, 118, 2, " 0");     // event active
  overlaytext(rec, 120, 2, "-1");     // slide event
  overlaysingle(rec, 122, 0);         // memorized message number
  const int16_t port = dp.tavernix.comport;
  overlaytext(rec, 126, 1, port >= 0 && port < 10 ? lastdigit(comnumber(dp)) : "0");  // COM digit
  writepcbrecord(path, 1, rec);
}

std::vector<std::string> pcbdat140(const dorparmrecord& dp, const std::string& dir) {
  std::vector<std::string> lines;
  lines.push_back("*** PCBoard Version 14.0 data file ***");                    // 1
  lines.push_back(fieldrtrim(dp.sysopfirst) + " " + fieldrtrim(dp.sysoplast));  // 2 sysop name
  lines.push_back(datplaceholder());                                            // 3 sysop password
  lines.push_back("-1");                                                        // 4
  lines.push_back("-1");                                                        // 5
  lines.insert(lines.end(), 18, "1000");                                        // 6-23
  // 24-50: the system's files, in the drop directory.
  for (const char* name :
       {"HelpFile.TXT", "Security.TXT", "NodeChat.TXT", "PCBTEXT.TXT", "USERIDX",  "USERS",
        "CALLERS",      "CNAMES",       "PWRD",         "FSEC",        "UPSEC",    "TRASHCAN",
        "WELCOME",      "NEWUSER",      "CLOSED",       "WARNING",     "EXPIRED",  "USERNET",
        "CNFMENU",      "NEWASK",       "NEWANSW",      "PCBPROT",     "FILETXLG", "SCRIPT",
        "ANSWEROF",     "PCBMLF",       "GTOPIC"})
    lines.push_back(dir + name);
  lines.push_back("30");                                 // 51
  lines.push_back(comtext(dp));                          // 52 modem port
  lines.push_back(longtext(dp.doorbaud));                // 53 modem rate
  lines.push_back(dp.tavernix.locked > 0 ? "-1" : "0");  // 54 rate locked
  lines.push_back("ATZ");                                // 55 modem reset
  lines.push_back("ATH1M0");                             // 56 modem off hook
  lines.insert(lines.end(), 9, "0");                     // 57-65
  lines.push_back("00:00");                              // 66 from
  lines.push_back("23:59");                              // 67 to
  lines.insert(lines.end(), 21, "0");                    // 68-88
  lines.push_back("5");                                  // 89
  lines.insert(lines.end(), 4, "0");                     // 90-93
  lines.push_back(fieldtrim(dp.tavernix.bbsname));       // 94 BBS name
  lines.push_back("Created by Tavernix V1.00");          // 95
  lines.push_back("By the Tavernix project");            // 96
  // 97-106: the texts of the sysop's function keys.
  for (int key = 1; key <= 10; ++key) lines.push_back("Shift-F" + longtext(key) + " Key");
  lines.push_back(kPcbSystemText);  // 107
  // 108-120.
  for (const char* text :
       {"10", "60", "7", "00", "NO", "00:00", "5", "-1", "-1", "10", "-1", "1", "1"})
    lines.push_back(text);
  lines.insert(lines.end(), 30, "10");  // 121-150
  return lines;
}

pcbrecord pcbusers140(const dorparmrecord& dp, bool sysop) {
  const clockreading now = clocknow();
  pcbrecord rec = blankrecord(400);
  if (sysop) {
    overlaytext(rec, 1, 25, fieldtrim(dp.tavernix.sysopname));  // full name
    overlaytext(rec, 26, 24, "LOCAL" + std::string(19, ' '));   // city
    overlaytext(rec, 50, 12, sysopplaceholder() + "    ");      // password
  } else {
    overlaytext(rec, 1, 25, fieldtrim(dp.username));
    overlaytext(rec, 26, 24, fieldtrim(dp.location));
    overlaytext(rec, 50, 12, fieldrtrim(dp.userpassword));
  }
  overlaytext(rec, 62, 13, "555-123-4567 ");                   // data phone
  overlaytext(rec, 75, 13, "555-123-4567 ");                   // voice phone
  overlaytext(rec, 88, 6, packeddate(now));                    // last date on
  overlaytext(rec, 94, 5, lastcalltime(now));                  // last time on
  overlaytext(rec, 99, 1, sysop ? "Y" : "N");                  // expert mode
  overlaytext(rec, 100, 1, "N");                               // default protocol
  overlaytext(rec, 102, 6, packeddate(now));                   // last directory scan
  overlaybyte(rec, 108, 128);                                  // security level
  overlayint(rec, 109, 124);                                   // times on
  overlaybyte(rec, 111, 24);                                   // page length
  overlayint(rec, 112, 27);                                    // uploads
  overlayint(rec, 114, 113);                                   // downloads
  overlaydouble(rec, 116, 0);                                  // bytes downloaded today
  overlaytext(rec, 124, 30, "USERS Created by TAVERNIX    ");  // comment 1
  overlaytext(rec, 154, 30, kPcbSystemText);                   // comment 2
  overlayint(rec, 184, 12);                                    // minutes on today
  overlaytext(rec, 186, 6, packeddate(now));                   // expiration date
  overlaybyte(rec, 192, 128);                                  // security level when expired
  overlaybyte(rec, 193, 3);                                    // last conference
  overlaytext(rec, 194, 15, "ABCDEABCDEABCDE");                // conference flags
  overlaydouble(rec, 209, 1345233);                            // bytes downloaded
  overlaydouble(rec, 217, 75);                                 // bytes uploaded
  overlaytext(rec, 225, 1, "N");                               // deleted
  // Last message read in each of forty conferences.
  const int values[10] = {27, 29, 14, 62, 17, 61, 43, 15, 23, 16};
  for (int i = 0; i < 40; ++i) overlaysingle(rec, 226 + 4 * i, values[i % 10]);
  return rec;
}

}  // namespace

void writepcb140(const dorparmrecord& dp) {
  const std::string dir = dropdirectory(dp);

  // 1. PCBOARD.SYS.
  pcbsys140(dp, dir + dropname("PCBOARD.SYS"));
  reportwritten(dir + dropname("PCBOARD.SYS") + " Version 14.0 File");

  // 2. PCBOARD.DAT.
  writetextlines(dir + dropname("PCBOARD.DAT"), pcbdat140(dp, dir));
  reportwritten(dir + dropname("PCBOARD.DAT") + " Version 14.0 file");

  // 3. USERS: the sysop, then the caller.
  const std::string users = dir + dropname("USERS");
  writepcbrecord(users, 1, pcbusers140(dp, true));
  writepcbrecord(users, 2, pcbusers140(dp, false));
  reportwritten(dir + dropname("USERS") + " Version 14.0 file");
}
