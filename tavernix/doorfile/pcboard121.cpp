// PCBOARD.SYS, PCBOARD.DAT and USERS in the layout of PCBoard 12.1.
#include <string>
#include <vector>

#include "common/fields.h"
#include "common/helpers.h"
#include "tavernix/doorfile/doorfile.h"
#include "tavernix/doorfile/dropfile.h"
#include "tavernix/doorfile/pcboard.h"
#include "tavernix/doorfile/pcbrecord.h"

namespace {

void pcbsys121(const dorparmrecord& dp, const std::string& path) {
  pcbrecord rec = pcbsys118head(dp);  // positions 1 to 72 as in 11.8a
  // Read once, so that 73 and 81 hold the same value. It runs 300 seconds behind the clock: 10:00
  // gives 35700, while the text at 85 still says 10:00.
  const double logon = logonseconds();
  overlaysingle(rec, 73, logon);                          // logon time, seconds
  // A single holds more than a two-byte integer could: 600 minutes are 36000 seconds, past 32767.
  overlaysingle(rec, 77, secondsleft(dp));                // seconds left
  overlaysingle(rec, 81, logon);                          // time on, seconds
  overlaytext(rec, 85, 5, clocknow().time.substr(0, 5));  // logon time, HH:MM
  overlayint(rec, 90, 5);                                 // conference
  const int16_t flags[9] = {-1, -1, 0, -1, 0, 0, 0, -1, -1};
  // Two bytes each from 92: the last of the nine starts at 108 and ends at 109, just before the
  // next field.
  for (int i = 0; i < 9; ++i) overlayint(rec, 92 + 2 * i, flags[i]);  // conferences joined
  overlayint(rec, 110, 3);
  // Eight bytes, 112 to 119, so the field at 120 follows without a gap.
  overlaydouble(rec, 112, 500);
  overlayint(rec, 120, 0);
  overlaytext(rec, 126, 2, " 0");
  overlaytext(rec, 128, 1, "N");
  writepcbrecord(path, 1, rec);
}

// The 12.1 users record: the 11.8a fields, then positions 153 to 256.
pcbrecord pcbusers121(const dorparmrecord& dp, bool sysop) {
  // The third value is the screen length, taken from localrows for the sysop and from scrlength
  // for the caller.
  const int16_t sysopvalues[16] = {8192, 83, dp.localrows, 27, 29, 14, 62,  17,
                                   61,   43, 15,           23, 16, 27, 113, 14};
  const int16_t callervalues[16] = {8192, 18, dp.scrlength, 27, 29, 14, 62,  0,
                                    0,    43, 15,           0,  0,  27, 113, 14};
  // Trimming the first name leaves exactly one blank between the names, even when it is stored as
  // "Maximilian ". The last name is used as stored.
  const std::string name =
      sysop ? fieldrtrim(dp.sysopfirst) + " " + fieldtext(dp.sysoplast) : fieldtext(dp.username);
  // The length 256 is passed in so that the shared fields and the added ones from 153 on fit in
  // one record.
  pcbrecord rec = pcbusers118(dp, 256, sysop, name, sysop ? sysopvalues : callervalues);
  overlaytext(rec, 153, 6, "900529");
  overlayint(rec, 159, 8192);
  overlaytext(rec, 161, 9, "123456789");
  overlaydouble(rec, 170, sysop ? 157.0 : static_cast<double>(dp.downloaded));  // downloads
  overlaytext(rec, 178, 30, "USERS Created by TAVERNIX V1 ");                   // comment 1
  overlaytext(rec, 208, 30, kPcbSystemText);                                    // comment 2
  return rec;
}

}  // namespace

void writepcb121(const dorparmrecord& dp) {
  const std::string dir = dropdirectory(dp);

  // 1. PCBOARD.SYS.
  pcbsys121(dp, dir + dropname("PCBOARD.SYS"));
  reportwritten(dir + dropname("PCBOARD.SYS") + " Version 12.1 file");

  // 2. PCBOARD.DAT.
  std::vector<std::string> items = pcbdatitems(dp);
  // No special case for a local session: COM number 256 gives the digit 6.
  items.push_back(lastdigit(comnumber(dp)));  // 94 node
  items.push_back("Z");                       // 95
  items.push_back("Z");                       // 96
  items.push_back("Zend");                    // 97
  writetextlines(dir + dropname("PCBOARD.DAT"),
                 {"*** PCBoard Version 12.1 data file ***", pcbdatline(items)});
  reportwritten(dir + dropname("PCBOARD.DAT") + " Version 12.1 file");

  // 3. USERS: the sysop, then the caller.
  const std::string users = dir + dropname("USERS");
  // The record number sets the place in the file, so the caller's record starts at offset 256.
  // Records from the third on stay as they are.
  writepcbrecord(users, 1, pcbusers121(dp, true));
  writepcbrecord(users, 2, pcbusers121(dp, false));
  reportwritten(dir + dropname("USERS") + " Version 12.1 file");
}
