// Each caller file (Maximus, Opus, RemoteAccess and its DORINFO1.DEF,
// DOOR32.SYS, DOOR.SYS, DORINFOn.DEF) read
// from any bytes: the reader fills the caller's part of the session record
// and never touches the node's other parameters or the door record.
#include <cstring>
#include <fstream>
#include <string>

#include "common/dorparm.h"
#include "common/fields.h"
#include "common/programrun.h"
#include "fuzz/fuzz_testkit.h"
#include "tavernix/lastfile/lastfile.h"
#include "tavernix/session.h"

namespace {

void writefile(const char* name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void readwith(void (*reader)(dorparmrecord&)) {
  dorparm = dorparmrecord{};
  dorparm.tavernix.task = 1;
  dorparm.tavernix.comport = 255;
  setfield(dorparm.tavernix.bbsname, "Fuzz BBS");
  setfield(dorparm.game.name, "A door");
  uint8_t before[kPrmLength], after[kPrmLength];
  dorparm.tavernix.store(before);
  uint8_t gamebefore[kGamLength], gameafter[kGamLength];
  dorparm.game.store(gamebefore);
  try {
    reader(dorparm);
  } catch (const programend&) {  // a fatal error: the file was not good enough
  }
  // The caller's help level, the BBS's port and node number are the
  // readers' to set.
  prmrecord node = dorparm.tavernix;
  node.helplevel = prmrecord{}.helplevel;
  node.comport = 255;
  node.task = 1;
  node.store(after);
  dorparm.game.store(gameafter);
  fuzzkit::check(std::memcmp(before, after, kPrmLength) == 0, "parameters untouched");
  fuzzkit::check(std::memcmp(gamebefore, gameafter, kGamLength) == 0, "door record untouched");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzkit::scratch();
  platform::screenreset(25);
  const std::string_view bytes = fuzzkit::bytes(data, size);
  writefile("lastus01.bbs", bytes);
  writefile("lastus01.dat", bytes);
  writefile("exitinfo.bbs", bytes);
  // The text files of the modern BBS kinds: the same bytes as lines.
  writefile("DORINFO1.DEF", bytes);
  writefile("DOOR32.SYS", bytes);
  writefile("DOOR.SYS", bytes);
  readwith(readmaxuser);
  readwith(readopususer);
  readwith(readexitinfo);
  readwith(readdoor32);
  readwith(readdoorsys);
  readwith(readdorinfo);
  return 0;
}
