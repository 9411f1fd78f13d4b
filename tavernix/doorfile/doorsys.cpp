// DOOR.SYS, the drop file of the GAP family: the short form (31 lines) and
// the full form (52 lines).
#include "common/helpers.h"
#include "platform/host/clock.h"
#include "tavernix/doorfile/doorfile.h"
#include "tavernix/doorfile/dropfile.h"

namespace {

int16_t doorsysnode(const dorparmrecord& dp) {
  const int16_t task = dp.tavernix.task;
  if (task > 0) return task;
  if (task == 0 && !localsession(dp)) return 1;
  return 0;
}

// Lines 1 to 31 of both forms; lines 1, 5 and 6 differ by form and are
// passed in: the port text, the port (locked flag or port rate) and the
// screen display flag.
std::vector<std::string> doorsyslines(const dorparmrecord& dp, const std::string& comline,
                                      const std::string& portline, const std::string& displayline) {
  return {
      comline,                     //  1 serial port
      longtext(dp.doorbaud),       //  2 rate
      inttext(dp.databits),        //  3 data bits
      inttext(doorsysnode(dp)),    //  4 node
      portline,                    //  5 port
      displayline,                 //  6 screen display
      "N",                         //  7 printer
      "Y",                         //  8 page bell
      "Y",                         //  9 caller alarm
      fieldtrim(dp.username),      // 10 caller name
      fieldtrim(dp.location),      // 11 calling from
      "123-456-7890",              // 12 home phone
      "123-456-7890",              // 13 data phone
      fieldtrim(dp.userpassword),  // 14 password
      "10",                        // 15 security level
      "56",                        // 16 times on
      "12/29/90",                  // 17 last date called
      longtext(secondsleft(dp)),   // 18 seconds left
      inttext(dp.timeleft),        // 19 minutes left
      dp.ansi != 0 ? "GR" : "NG",  // 20 graphics
      "23",                        // 21 page length
      "N",                         // 22 expert mode
      "1,2,3,4,5",                 // 23 conferences
      "1",                         // 24 conference exited from
      "12/31/99",                  // 25 expiration date
      "12",                        // 26 user record number
      "N",                         // 27 default protocol
      "0",                         // 28 uploads
      "0",                         // 29 downloads
      "0",                         // 30 kilobytes downloaded today
      "500000",                    // 31 daily kilobyte limit
  };
}

}  // namespace

void writegapdoorsys(const dorparmrecord& dp) {
  const std::string directory = dropdirectory(dp);
  writetextlines(directory + dropname("DOOR.SYS"),
                 doorsyslines(dp, comtext(dp), dp.tavernix.locked != 0 ? "Y" : "N", "Y"));
  reportwritten(directory + dropname("DOOR.SYS"));
}

void writedoorsys(const dorparmrecord& dp) {
  // The file goes where the path says, leading blanks and all; the lines
  // that name the directory carry it trimmed.
  const std::string directory = fieldrtrim(dp.game.path);
  const std::string trimmed = dropdirectory(dp);
  const std::string sysop = fieldtrim(dp.tavernix.sysopname);

  std::vector<std::string> lines = doorsyslines(dp, comtext(dp) + ":", longtext(portrate(dp)),
                                                dp.tavernix.snoop != 0 ? "Y" : "N");
  const std::string now = platform::clocktime().substr(0, 5);
  const std::vector<std::string> fullform = {
      "12/25/59",          // 32 birth date
      trimmed,             // 33 main directory
      trimmed,             // 34 general directory
      sysop,               // 35 sysop name
      sysop,               // 36 sysop alias
      "00:05",             // 37 event time
      "N",                 // 38 error-correcting connection
      "N",                 // 39 ANSI in non-graphics mode
      "N",                 // 40 record locking
      "14",                // 41 default colour
      "10",                // 42 time credits
      "01/01/91",          // 43 last new-files scan date
      now,                 // 44 time of this call
      "07:30",             // 45 time of last call
      "6",                 // 46 daily file limit
      "2",                 // 47 files downloaded today
      "433",               // 48 kilobytes uploaded
      "14326",             // 49 kilobytes downloaded
      "A regular caller",  // 50 comment
      "4",                 // 51 doors opened
      "10283",             // 52 messages left
  };
  lines.insert(lines.end(), fullform.begin(), fullform.end());
  writetextlines(directory + dropname("DOOR.SYS"), lines);
  reportwritten(directory + dropname("DOOR.SYS"));
}
