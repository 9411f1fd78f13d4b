// SFDOORS.DAT, the drop file of Spitfire.
#include "common/helpers.h"
#include "tavernix/doorfile/doorfile.h"
#include "tavernix/doorfile/dropfile.h"

void writesfdoors(const dorparmrecord& dp) {
  const bool local = localsession(dp);
  const bool locked = dp.tavernix.locked != 0;
  const std::string directory = dropdirectory(dp);

  // The lines are built in order: the clock is read for line 8 and again
  // for line 15.
  const std::vector<std::string> lines = {
      "2",                                                  //  1 user number
      fieldtrim(dp.username),                               //  2 caller name
      fieldtrim(dp.userpassword),                           //  3 password
      fieldtrim(dp.firstname),                              //  4 first name
      local ? "0" : longtext(dp.doorbaud),                  //  5 rate
      local ? "0" : longtext(comnumber(dp)),                //  6 COM number
      inttext(dp.timeleft),                                 //  7 minutes left
      longtext(secondsofday()),                             //  8 seconds since midnight
      directory,                                            //  9 door directory
      dp.ansi == -1 ? "TRUE" : "FALSE",                     // 10 ANSI
      "40",                                                 // 11 security level
      "3",                                                  // 12 uploads
      "35",                                                 // 13 downloads
      "6",                                                  // 14
      longtext(secondsofday()),                             // 15 logon time, seconds
      "0",                                                  // 16
      "FALSE",                                              // 17
      "FALSE",                                              // 18
      locked ? "TRUE" : "FALSE",                            // 19 port locked
      longtext(locked ? dp.tavernix.locked : dp.userbaud),  // 20 port rate
      "FALSE",                                              // 21
      "1",                                                  // 22
      "1",                                                  // 23
      inttext(dp.tavernix.task),                            // 24 node
      "10",                                                 // 25
      "0",                                                  // 26
      "500000",                                             // 27
      "0",                                                  // 28
      "120",                                                // 29
      "1240",                                               // 30
      "123-456-7890",                                       // 31 phone
      fieldtrim(dp.location),                               // 32 city
  };

  writetextlines(directory + dropname("SFDOORS.DAT"), lines);
  reportwritten(directory + dropname("SFDOORS.DAT"));
}
