// DOOR.SYS, the drop file of the GAP family: the short form (31 lines) and
// the full form (52 lines).
#include "common/helpers.h"
#include "platform/clock.h"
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
// passed in.
std::vector<std::string> doorsyslines(const dorparmrecord& dp, const std::string& comline,
                                      const std::string& line5, const std::string& line6) {
  return {
      comline,
      longtext(dp.doorbaud),
      inttext(dp.databits),
      inttext(doorsysnode(dp)),
      line5,
      line6,
      "N",
      "Y",
      "Y",
      fieldtrim(dp.username),
      fieldtrim(dp.location),
      "123-456-7890",
      "123-456-7890",
      fieldtrim(dp.userpassword),
      "10",
      "56",
      "12/29/90",
      longtext(secondsleft(dp)),
      inttext(dp.timeleft),
      dp.ansi != 0 ? "GR" : "NG",
      "23",
      "N",
      "1,2,3,4,5",
      "1",
      "12/31/99",
      "12",
      "N",
      "0",
      "0",
      "0",
      "500000",
  };
}

}  // namespace

void writegapdoorsys(const dorparmrecord& dp) {
  const std::string directory = dropdirectory(dp);
  writetextlines(directory + "DOOR.SYS",
                 doorsyslines(dp, comtext(dp), dp.tavernix.locked != 0 ? "Y" : "N", "Y"));
  reportwritten(directory + "DOOR.SYS");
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
  lines.insert(lines.end(), {
                                "12/25/59",
                                trimmed,
                                trimmed,
                                sysop,
                                sysop,
                                "00:05",
                                "N",
                                "N",
                                "N",
                                "14",
                                "10",
                                "01/01/91",
                                now,
                                "07:30",
                                "6",
                                "2",
                                "433",
                                "14326",
                                "A regular caller",
                                "4",
                                "10283",
                            });
  writetextlines(directory + "DOOR.SYS", lines);
  reportwritten(directory + "DOOR.SYS");
}
