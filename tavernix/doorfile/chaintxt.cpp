// CHAIN.TXT, the drop file of WWIV.
#include "common/helpers.h"
#include "tavernix/doorfile/doorfile.h"
#include "tavernix/doorfile/dropfile.h"

void writechaintxt(const dorparmrecord& dp) {
  const bool local = localsession(dp);
  const std::string first = fieldrtrim(dp.firstname);
  const std::string path = fieldrtrim(dp.game.path);

  const std::vector<std::string> lines = {
      "12",                                   //  1 user number
      first,                                  //  2 alias
      fieldtrim(dp.username),                 //  3 real name
      first,                                  //  4 call sign
      "27",                                   //  5 age
      "F",                                    //  6 sex
      "358.00",                               //  7 gold
      "12/29/90",                             //  8 last date called
      "80",                                   //  9 screen columns
      "24",                                   // 10 screen lines
      "90",                                   // 11 security level
      local ? "1" : "0",                      // 12 co-sysop
      "0",                                    // 13 sysop
      dp.ansi == -1 ? "1" : "0",              // 14 ANSI
      local ? "0" : "1",                      // 15 remote
      longtext(secondsleft(dp)),              // 16 seconds left
      path,                                   // 17 text files directory
      path,                                   // 18 data directory
      "901229.LOG",                           // 19 sysop log
      local ? "KB" : longtext(dp.doorbaud),   // 20 rate, "KB" at the keyboard
      local ? "0" : longtext(comnumber(dp)),  // 21 COM number
      fieldtrim(dp.tavernix.bbsname),         // 22 BBS name
      fieldtrim(dp.tavernix.sysopname),       // 23 sysop name
      longtext(secondsofday() + 600),         // 24 logon time, seconds since midnight
      "600",                                  // 25 seconds on line
      "0",                                    // 26 kilobytes uploaded
      "0",                                    // 27 files uploaded
      "220",                                  // 28 kilobytes downloaded
      "7",                                    // 29 files downloaded
      "8N1",                                  // 30 line settings
  };

  const std::string directory = dropdirectory(dp);
  writetextlines(directory + dropname("CHAIN.TXT"), lines);
  reportwritten(directory + dropname("CHAIN.TXT"));
}
