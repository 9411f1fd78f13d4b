// PCBOARD.SYS, PCBOARD.DAT and USERS in the layout of PCBoard 11.8a.
#include <string>
#include <vector>

#include "common/fields.h"
#include "common/helpers.h"
#include "tavernix/doorfile/doorfile.h"
#include "tavernix/doorfile/dropfile.h"
#include "tavernix/doorfile/pcboard.h"
#include "tavernix/doorfile/pcbrecord.h"

// Positions 1 to 72 of PCBOARD.SYS, shared with version 12.1.
pcbrecord pcbsys118head(const dorparmrecord& dp) {
  pcbrecord rec = blankrecord(128);
  overlaytext(rec, 1, 2, "-1");                                           // display on
  overlaytext(rec, 3, 2, " 0");                                           // printer
  overlaytext(rec, 5, 2, " 0");                                           // page bell
  overlaytext(rec, 7, 2, " 0");                                           // caller alarm
  overlaytext(rec, 11, 4, ratetextfour(dp));                              // rate; 9: sysop flag
  overlaytext(rec, 15, 27, fieldtext(dp.username).substr(0, 25) + "  ");  // full name
  overlaytext(rec, 42, 15, fieldtext(dp.firstname));                      // first name
  overlaytext(rec, 57, 2, dp.ansi == -1 ? "-1" : " 0");                   // graphics
  overlaytext(rec, 59, 12, fieldtext(dp.userpassword));                   // password
  overlayint(rec, 71, 2);                                                 // user record number
  return rec;
}

namespace {

void pcbsys118(const dorparmrecord& dp, const std::string& path) {
  pcbrecord rec = pcbsys118head(dp);
  const double logon = logonseconds();
  overlaysingle(rec, 73, logon);                          // logon time, seconds
  overlayint(rec, 77, dp.timeleft);                       // minutes left
  overlaysingle(rec, 81, logon);                          // time on, seconds
  overlaytext(rec, 85, 5, clocknow().time.substr(0, 5));  // logon time, HH:MM
  overlayint(rec, 90, 5);                                 // conference
  const int16_t flags[9] = {-1, -1, 0, -1, 0, 0, 0, -1, -1};
  for (int i = 0; i < 9; ++i) overlayint(rec, 96 + 2 * i, flags[i]);  // conferences joined
  overlayint(rec, 114, 3);
  overlaysingle(rec, 116, 500);
  overlayint(rec, 120, 0);
  writepcbrecord(path, 1, rec);
}

}  // namespace

// Items 1 to 93 of line 2 of PCBOARD.DAT, shared with version 12.1.
std::vector<std::string> pcbdatitems(const dorparmrecord& dp) {
  std::vector<std::string> items;
  items.push_back("Created by Tavernix");                   // 1
  items.push_back(sysopplaceholder());                      // 2 sysop password
  items.insert(items.end(), 18, "Z");                       // 3-20
  items.push_back("USERS");                                 // 21 users file
  items.insert(items.end(), 13, "Z");                       // 22-34
  items.push_back(".\\");                                   // 35 directory
  items.insert(items.end(), 7, "Z");                        // 36-42
  items.push_back("COM" + lastdigit(comnumber(dp)) + ":");  // 43 modem port
  items.push_back(ratetextfour(dp));                        // 44 modem rate
  items.insert(items.end(), 49, "Z");                       // 45-93
  return items;
}

// Line 2 of PCBOARD.DAT: the items joined by commas.
std::string pcbdatline(const std::vector<std::string>& items) {
  std::string line;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) line += ",";
    line += items[i];
  }
  return line;
}

// Record 1 (sysop) or 2 (caller) of the 11.8a users file, which version 12.1
// extends; name and the sixteen values differ between the versions.
pcbrecord pcbusers118(const dorparmrecord& dp, std::size_t length, bool sysop,
                      const std::string& name, const int16_t (&values)[16]) {
  const clockreading now = clocknow();
  pcbrecord rec = blankrecord(length);
  overlaytext(rec, 1, 25, name);  // full name
  if (sysop) {
    overlaytext(rec, 26, 24, "LOCAL" + std::string(19, ' '));  // city
    overlaytext(rec, 50, 12, sysopplaceholder() + "    ");     // password
  } else {
    overlaytext(rec, 26, 24, fieldtext(dp.location));
    overlaytext(rec, 50, 12, fieldtext(dp.userpassword));
  }
  overlaytext(rec, 62, 13, "555-123-4567 ");                    // data phone
  overlaytext(rec, 75, 13, "555-123-4567 ");                    // voice phone
  overlaytext(rec, 88, 8, shortdate(now));                      // last date on
  overlaytext(rec, 96, 5, lastcalltime(now));                   // last time on
  overlaytext(rec, 101, 1, sysop ? "Y" : "N");                  // expert mode
  overlaytext(rec, 102, 1, "N");                                // default protocol
  overlaytext(rec, 103, 9, sysop ? "123456789" : "123670000");  // conferences
  overlaytext(rec, 112, 1, "2");
  overlaytext(rec, 113, 1, "Y");
  overlaytext(rec, 114, 6, packeddate(now));  // last directory scan
  // Security level, times on, page length, uploads, downloads and on.
  for (int i = 0; i < 16; ++i) overlayint(rec, 120 + 2 * i, values[i]);
  overlaytext(rec, 152, 1, "0");
  return rec;
}

void writepcb118(const dorparmrecord& dp) {
  // 1. The node figure and the drop directory.
  const int32_t node = localsession(dp) ? 0 : comnumber(dp);
  const std::string dir = dropdirectory(dp);

  // 2. PCBOARD.SYS.
  pcbsys118(dp, dir + dropname("PCBOARD.SYS"));
  reportwritten(dir + dropname("PCBOARD.SYS") + " Version 11.8a file");

  // 3. PCBOARD.DAT.
  std::vector<std::string> items = pcbdatitems(dp);
  items.push_back(lastdigit(node));  // 94 node
  items.push_back("Zend");           // 95
  writetextlines(dir + dropname("PCBOARD.DAT"),
                 {"*** PCBoard Version 11.8a data file ***", pcbdatline(items)});
  reportwritten(dir + dropname("PCBOARD.DAT") + " Version 11.8a file");

  // 4. USERS: the sysop, then the caller.
  const int16_t sysopvalues[16] = {8192, 83, 24, 27, 29, 14, 62,  17,
                                   61,   43, 15, 23, 16, 27, 113, 14};
  const int16_t callervalues[16] = {8192, 18, 24, 27, 29, 14, 62, 0, 0, 43, 15, 0, 0, 27, 113, 14};
  const std::string users = dir + dropname("USERS");
  writepcbrecord(users, 1,
                 pcbusers118(dp, 152, true, fieldtext(dp.tavernix.sysopname), sysopvalues));
  writepcbrecord(users, 2, pcbusers118(dp, 152, false, fieldtext(dp.username), callervalues));
  reportwritten(dir + dropname("USERS") + " Version 11.8a file");
}
