// mkdemo DIR [--listen ADDRESS:PORT]: make a demo node in DIR (created when
// missing): a parameter file, a games file with doors of several kinds, ANSI
// and ASCII menu files with embedded codes, the Maximus LastUser file of the
// caller and the doors' directories. By default the caller is local (the
// sysop at the keyboard); with --listen the caller is remote, and DIR gets a
// tavernix.ini that waits for one telnet caller on that loopback address.
#include <cstdio>
#include <cstring>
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

prmrecord demoprm(bool remote) {
  prmrecord r = defaultprm();
  r.bbstype = 2;  // Maximus: the caller comes from lastus01.bbs
  setfield(r.bbsname, "Tavernix Demo BBS");
  setfield(r.sysopname, "Demo Sysop");
  // Port 0 is the telnet caller of tavernix.ini; 255 the sysop at the keyboard.
  r.comport = remote ? 0 : 255;
  setfield(r.logfile, "demo.log");
  setfield(r.syspath, "");
  setfield(r.ansifile, "demo.ans");
  setfield(r.asciifile, "demo.asc");
  setfield(r.gamefile, "demo.gam");
  setfield(r.prompt, "\x16\x01\x0e\x06W, your choice (? for the menu): ");
  setfield(r.debugfile, "demo.dbg");
  r.mintime = 5;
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

// Little-endian pokes into a record image.
void put16(std::string& r, std::size_t off, int v) {
  r[off] = static_cast<char>(v & 0xFF);
  r[off + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void puttext(std::string& r, std::size_t off, std::size_t width, const std::string& s) {
  for (std::size_t i = 0; i < width; ++i) r[off + i] = i < s.size() ? s[i] : '\0';
}

// The Maximus 1.02 LastUser record (180 bytes) of the demo caller: an ANSI
// caller of privilege Normal with 60 minutes left when the file was written
// (now). Rate 0 is a local caller.
std::string maxcaller(bool remote) {
  std::string r(180, '\0');
  puttext(r, 0, 36, "Dana Demo");
  puttext(r, 36, 36, "Springfield, USA");
  put16(r, 110, 60);
  puttext(r, 112, 16, "WALRUS");
  put16(r, 128, 17);
  r[130] = 6;     // help level: above 3 sees the menu file
  r[132] = 0;     // no TAB: the caller gets blanks
  r[138] = 0x20;  // ANSI
  put16(r, 140, 2);
  puttext(r, 142, 19, "07-05-24 14:22");
  put16(r, 162, 12);
  put16(r, 164, remote ? 38400 : 0);
  put16(r, 166, 3);
  put16(r, 168, 11);
  r[174] = 80;
  r[175] = 24;
  return r;
}

std::string av(int attr) { return std::string("\x16\x01", 2) + static_cast<char>(attr); }
std::string rep(char c, int n) { return std::string("\x19", 1) + c + static_cast<char>(n); }

// The ANSI menu: AVATAR colours (turned into ANSI for ANSI callers and the
// local screen), CP437 box lines drawn with the repeat code, caller and
// system data, and a line only sysops see.
std::string ansimenu() {
  const std::string bar = "\xba";
  std::string s;
  s += av(0x1F) + "\xc9" + rep('\xcd', 58) + "\xbb\r\n";
  s += av(0x1F) + bar + av(0x1E) + "   Tavernix Demo BBS " + av(0x1B) + "\xfe" + av(0x1F) +
       " the door menu                      " + av(0x1F) + bar + "\r\n";
  s += av(0x1F) + "\xc8" + rep('\xcd', 58) + "\xbc\r\n";
  s += av(0x07) + "  Welcome back, " + av(0x0F) +
       "\x06"
       "A" +
       av(0x07) + " from " +
       "\x06"
       "B" +
       ".\r\n";
  s += "  Today is \x0bJ. You have " + av(0x0E) + "\x06\x0f" + av(0x07) +
       " minutes left on node \x0bW.\r\n";
  s += av(0x08) + "  " + rep('\xc4', 58) + "\r\n";
  struct item {
    const char* key;
    const char* text;
    const char* kind;
  } items[] = {
      {"A", "Legend of the Demo ", "DOOR.SYS, 52 lines"},
      {"B", "Trade Wars Demo    ", "DORINFO1.DEF"},
      {"D", "Dragon's Den       ", "DOOR.SYS, 31 lines"},
      {"P", "The Vault          ", "SFDOORS.DAT, password demo"},
      {"C", "The Closed Door    ", "off line today"},
      {"G", "Goodbye            ", "back to the BBS"},
  };
  for (const item& i : items) {
    s += av(0x02) + "   [" + av(0x0F) + i.key + av(0x02) + "] " + av(0x03) + i.text + av(0x08) +
         "\xfa " + av(0x07) + i.kind + "\r\n";
  }
  s += "\x10LS" + av(0x0C) + "   [" + av(0x0F) + "S" + av(0x0C) + "] Sysop's Shell       \xfa " +
       "CHAIN.TXT, sysops only\r\n";
  s += av(0x08) + "  " + rep('\xc4', 58) + "\r\n";
  return s;
}

std::string asciimenu() {
  std::string s;
  s += "  Tavernix Demo BBS - the door menu\r\n";
  s += "  " + rep('=', 33) + "\r\n";
  s += "  Welcome back, \x06W. You have \x06\x0f minutes left.\r\n\r\n";
  s += "   [A] Legend of the Demo     (DOOR.SYS, 52 lines)\r\n";
  s += "   [B] Trade Wars Demo        (DORINFO1.DEF)\r\n";
  s += "   [D] Dragon's Den           (DOOR.SYS, 31 lines)\r\n";
  s += "   [P] The Vault              (SFDOORS.DAT, password demo)\r\n";
  s += "   [C] The Closed Door        (off line today)\r\n";
  s += "   [G] Goodbye                (back to the BBS)\r\n";
  s += "\x10LS   [S] Sysop's Shell          (CHAIN.TXT, sysops only)\r\n\r\n";
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const bool listen = argc == 4 && std::strcmp(argv[2], "--listen") == 0;
  if (argc != 2 && !listen) {
    std::fprintf(stderr, "usage: mkdemo DIR [--listen ADDRESS:PORT]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  for (const char* d : {"lord", "tw", "den", "vault", "shell"})
    std::filesystem::create_directories(dir / "doors" / d, ec);
  if (ec) {
    std::fprintf(stderr, "mkdemo: cannot create %s: %s\n", argv[1], ec.message().c_str());
    return 1;
  }

  uint8_t prm[kPrmLength];
  demoprm(listen).store(prm);

  std::vector<gamrecord> doors = {
      demodoor("A", "Legend of the Demo", 16, "doors\\lord\\"),
      demodoor("B", "Trade Wars Demo", 1, "doors\\tw\\"),
      demodoor("D", "Dragon's Den", 2, "doors\\den\\"),
      demodoor("P", "The Vault", 5, "doors\\vault\\"),
      demodoor("C", "The Closed Door", 17, ""),
      demodoor("S", "Sysop's Shell", 4, "doors\\shell\\"),
      demodoor("G", "Goodbye", 0, ""),
  };
  setfield(doors[3].password, "demo");
  doors[4].active = 0;
  setfield(doors[4].offline, "The Closed Door is off line today.");
  doors[5].privil = 9;  // Maximus Sysop
  doors[0].fossil = -1;
  std::string games;
  for (const gamrecord& g : doors) {
    uint8_t rec[kGamLength];
    g.store(rec);
    games.append(reinterpret_cast<const char*>(rec), kGamLength);
  }

  bool ok =
      writefile(dir / "demo.prm", std::string(reinterpret_cast<const char*>(prm), kPrmLength)) &&
      writefile(dir / "demo.gam", games) && writefile(dir / "demo.ans", ansimenu()) &&
      writefile(dir / "demo.asc", asciimenu()) &&
      writefile(dir / "lastus01.bbs", maxcaller(listen));
  if (listen)
    ok =
        ok && writefile(dir / "tavernix.ini", std::string("[ports]\n0 = listen ") + argv[3] + "\n");
  if (!ok) {
    std::fprintf(stderr, "mkdemo: cannot write the node files in %s\n", argv[1]);
    return 1;
  }
  std::printf("Demo node made in %s\n", argv[1]);
  return 0;
}
