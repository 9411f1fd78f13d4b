// mkdemo DIR: make a demo node in DIR (created when missing): a parameter
// file, a games file with doors of several kinds, ANSI and ASCII menu files
// and the doors' directories.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/gamrecord.h"
#include "common/prmrecord.h"

namespace {

bool writefile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

prmrecord demoprm() {
  prmrecord r = defaultprm();
  r.bbstype = 0;  // no caller file: the demo node has no BBS in front of it
  setfield(r.bbsname, "Tavernix Demo BBS");
  setfield(r.sysopname, "Demo Sysop");
  r.comport = 255;  // local session
  setfield(r.logfile, "demo.log");
  setfield(r.syspath, "");
  setfield(r.ansifile, "demo.ans");
  setfield(r.asciifile, "demo.asc");
  setfield(r.gamefile, "demo.gam");
  setfield(r.debugfile, "demo.dbg");
  return r;
}

gamrecord demodoor(const char* option, const char* name, int doortype, const char* path) {
  gamrecord g;
  setfield(g.name, name);
  g.active = -1;
  setfield(g.offline, "");
  setfield(g.option, option);
  setfield(g.path, path);
  g.doortype = static_cast<int16_t>(doortype);
  g.maxtime = 30;
  setfield(g.password, "");
  setfield(g.comment, "demo door");
  setfield(g.loading, std::string("Loading ") + name + ", please wait...");
  return g;
}

const char* const kEsc = "\x1b";

std::string menutext(bool ansi) {
  const std::vector<std::pair<std::string, std::string>> items = {
      {"A", "Legend of the Demo      (DOOR.SYS, 52 lines)"},
      {"B", "Trade Wars Demo         (DORINFO1.DEF)"},
      {"C", "The Closed Door         (off line)"},
      {"G", "Goodbye                 (back to the BBS)"},
  };
  std::string s;
  auto colour = [&](const char* sgr) {
    if (ansi) s += std::string(kEsc) + "[" + sgr + "m";
  };
  colour("1;37;44");
  s += "  Tavernix Demo BBS : the door menu  \r\n";
  colour("0;37;40");
  s += "\r\n";
  for (const auto& [key, text] : items) {
    colour("1;33;40");
    s += "   [" + key + "] ";
    colour("0;36;40");
    s += text + "\r\n";
  }
  s += "\r\n";
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkdemo DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir / "doors" / "lord", ec);
  std::filesystem::create_directories(dir / "doors" / "tw", ec);
  if (ec) {
    std::fprintf(stderr, "mkdemo: cannot create %s: %s\n", argv[1], ec.message().c_str());
    return 1;
  }

  uint8_t prm[kPrmLength];
  demoprm().store(prm);

  std::vector<gamrecord> doors = {
      demodoor("A", "Legend of the Demo", 16, "doors\\lord\\"),
      demodoor("B", "Trade Wars Demo", 1, "doors\\tw\\"),
      demodoor("C", "The Closed Door", 17, ""),
      demodoor("G", "Goodbye", 0, ""),
  };
  doors[2].active = 0;
  setfield(doors[2].offline, "The Closed Door is off line today.");
  std::string games;
  for (const gamrecord& g : doors) {
    uint8_t rec[kGamLength];
    g.store(rec);
    games.append(reinterpret_cast<const char*>(rec), kGamLength);
  }

  const bool ok = writefile(dir / "demo.prm", std::string(reinterpret_cast<const char*>(prm),
                                                          kPrmLength)) &&
                  writefile(dir / "demo.gam", games) &&
                  writefile(dir / "demo.ans", menutext(true)) &&
                  writefile(dir / "demo.asc", menutext(false));
  if (!ok) {
    std::fprintf(stderr, "mkdemo: cannot write the node files in %s\n", argv[1]);
    return 1;
  }
  std::printf("Demo node made in %s\n", argv[1]);
  return 0;
}
