// DOOR32.SYS, the drop file of today's door kits: one value a line.
#include "common/helpers.h"
#include "platform/host/settings.h"
#include "tavernix/doorfile/doorfile.h"
#include "tavernix/doorfile/dropfile.h"

namespace {

// The version of the banner, for the line that names the system.
const char* const kSystemLine = "Tavernix 1.00";

// Comm type and handle of the backend the caller is on. A socket stays open
// for the door, so it gets the descriptor; the other lines close when the
// program ends, and 1 with handle 0 tells the door kits that the caller is
// on standard input and output (where the launcher puts a serial line).
struct commline {
  int32_t type;
  int32_t handle;
};

commline door32comm(const dorparmrecord& dp) {
  if (localsession(dp)) return {0, 0};
  const platform::portsetting port = platform::settings().port(dp.tavernix.comport);
  if (port.kind == "socket") return {2, static_cast<int32_t>(std::stol(port.target))};
  return {1, 0};
}

int emulation(const dorparmrecord& dp) {
  if (dp.avatar != 0) return 2;
  return dp.ansi != 0 ? 1 : 0;
}

}  // namespace

void writedoor32(const dorparmrecord& dp) {
  const std::string directory = dropdirectory(dp);
  const std::string name = dropname("DOOR32.SYS");
  const commline comm = door32comm(dp);
  writetextlines(directory + name, {
                                       longtext(comm.type),        // comm type
                                       longtext(comm.handle),      // comm handle
                                       longtext(dp.userbaud),      // the caller's rate
                                       kSystemLine,                // BBS name and version
                                       "1",                        // user record number
                                       fieldtrim(dp.username),     // real name
                                       fieldtrim(dp.firstname),    // alias
                                       inttext(dp.privlevel),      // security level
                                       inttext(dp.timeleft),       // minutes left
                                       longtext(emulation(dp)),    // emulation
                                       inttext(dp.tavernix.task),  // node
                                   });
  reportwritten(directory + name);
}
