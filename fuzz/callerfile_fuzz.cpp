// Each caller file (Maximus, Opus, RemoteAccess and its DORINFO1.DEF,
// DOOR32.SYS, DOOR.SYS, DORINFOn.DEF) read
// from any bytes: the reader fills the caller's part of the session record
// and never touches the node's other parameters or the door record; the
// text files read alike whether their lines end in CR LF or LF CR.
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

void startnode() {
  dorparm = dorparmrecord{};
  dorparm.tavernix.task = 1;
  dorparm.tavernix.comport = 255;
  setfield(dorparm.tavernix.bbsname, "Fuzz BBS");
  setfield(dorparm.game.name, "A door");
}

void readcaller(void (*reader)(dorparmrecord&)) {
  try {
    reader(dorparm);
  } catch (const programend&) {  // a fatal error: the file was not good enough
  }
}

void readwith(void (*reader)(dorparmrecord&)) {
  startnode();
  uint8_t before[kPrmLength], after[kPrmLength];
  dorparm.tavernix.store(before);
  uint8_t gamebefore[kGamLength], gameafter[kGamLength];
  dorparm.game.store(gamebefore);
  readcaller(reader);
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

// The lines of the bytes (split at LF, CR dropped), each ended by end.
std::string withends(std::string_view bytes, const char* end) {
  std::string out;
  for (char c : bytes) {
    if (c == '\n')
      out += end;
    else if (c != '\r')
      out += c;
  }
  return out;
}

// The same lines ended by CR LF and by LF CR give the same caller. The
// minutes left count from the file's time stamp, which a minute may pass
// between the two reads: they are left out.
void sameforlineends(const char* name, void (*reader)(dorparmrecord&), std::string_view bytes) {
  uint8_t got[2][kDorparmLength];
  const char* const ends[2] = {"\r\n", "\n\r"};
  for (int i = 0; i < 2; ++i) {
    writefile(name, withends(bytes, ends[i]));
    startnode();
    readcaller(reader);
    dorparm.timeleft = 0;
    dorparm.store(got[i]);
  }
  fuzzkit::check(std::memcmp(got[0], got[1], kDorparmLength) == 0, "CR LF and LF CR read alike");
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
  sameforlineends("DOOR32.SYS", readdoor32, bytes);
  sameforlineends("DOOR.SYS", readdoorsys, bytes);
  sameforlineends("DORINFO1.DEF", readdorinfo, bytes);
  return 0;
}
