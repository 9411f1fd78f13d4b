#include "platform/host/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/host/hostenv.h"
#include "platform/host/inilines.h"
#include "platform/host/words.h"

namespace platform {

bool settingnumber(const std::string& s, long lo, long hi, long& v) {
  if (s.empty() || s.size() > 9) return false;
  long n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < lo || n > hi) return false;
  v = n;
  return true;
}

namespace {

// Holder of the one cached copy; null means that nothing is loaded yet.
std::unique_ptr<sitesettings>& loaded() {
  static std::unique_ptr<sitesettings> s;
  return s;
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// "ADDR:PORT" (ADDR may be "[v6]") or "PORT" alone, meaning loopback.
bool listentarget(const std::string& s, std::string& target) {
  long port = 0;
  const auto colon = s.rfind(':');
  if (colon == std::string::npos) {
    if (!settingnumber(s, 1, 65535, port)) return false;
    target = "127.0.0.1:" + s;
    return true;
  }
  const std::string addr = s.substr(0, colon);
  if (addr.empty() || !settingnumber(s.substr(colon + 1), 1, 65535, port)) return false;
  if (addr.front() == '[' && addr.back() != ']') return false;
  target = s;
  return true;
}

// The value of a [ports] line; an empty result means it is fine.
std::string parseport(const std::string& value, portsetting& p) {
  std::vector<std::string> w = linewords(value);
  if (w.empty()) return "missing port backend";
  p = portsetting{};
  // "rlogin socket N" and "rlogin listen ...": the same backends, no telnet.
  if (lower(w[0]) == "rlogin") {
    w.erase(w.begin());
    const std::string kind = w.empty() ? std::string() : lower(w[0]);
    if (kind != "socket" && kind != "listen") return "rlogin needs socket N or listen ADDRESS:PORT";
    p.rlogin = true;
    p.telnet = false;
  }
  p.kind = lower(w[0]);
  std::size_t next = 1;
  long n = 0;
  if (p.kind == "stdio") {
  } else if (p.kind == "socket") {
    if (w.size() >= 2 && lower(w[1]) == kDoor32Socket)
      p.target = kDoor32Socket;
    else if (w.size() < 2 || !settingnumber(w[1], 0, 1000000, n))
      return "socket needs a descriptor number or door32";
    else
      p.target = w[1];
    next = 2;
  } else if (p.kind == "listen") {
    if (w.size() < 2 || !listentarget(w[1], p.target)) return "listen needs ADDRESS:PORT or PORT";
    next = 2;
  } else if (p.kind == "serial") {
    if (w.size() < 2) return "serial needs a device";
    p.target = w[1];
    next = 2;
  } else {
    return "unknown port backend \"" + w[0] + "\" (stdio, socket, listen or serial)";
  }
  for (; next < w.size(); ++next) {
    const std::string word = lower(w[next]);
    if (word == "raw" && (p.kind == "socket" || p.kind == "listen") && !p.rlogin)
      p.telnet = false;
    else if (word == "negotiate" && p.kind == "socket" && !p.rlogin)
      p.negotiate = true;
    else if (word == "nocarrier" && p.kind == "serial")
      p.nocarrier = true;
    else if (word == "utf8" && p.kind != "serial")
      p.utf8 = true;
    else
      return "unexpected \"" + w[next] + "\" after " + p.kind;
  }
  if (p.negotiate && !p.telnet) return "negotiate and raw exclude each other";
  return std::string();
}

// An absolute host directory, its trailing slashes cut; false (dir kept)
// for anything else.
bool hostdir(const std::string& value, std::string& dir) {
  if (value.empty() || value.front() != '/') return false;
  // The size test in the loop spares the root: "/d//" becomes "/d" and "///" becomes "/".
  dir = value;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return true;
}

void warn(sitesettings& s, const std::string& source, int line, const std::string& msg) {
  s.warnings.push_back(source + ":" + std::to_string(line) + ": " + msg);
}

// Permission bits in octal ("0640", "640"); false for anything else.
bool octalmode(const std::string& v, unsigned& mode) {
  // Four digits leave room for a leading zero as in "0640". "1777" is valid octal too, but is
  // above 0777 and fails at the end.
  if (v.empty() || v.size() > 4) return false;
  mode = 0;
  for (char c : v) {
    if (c < '0' || c > '7') return false;
    mode = mode * 8 + static_cast<unsigned>(c - '0');
  }
  return mode <= 0777;
}

// A [dropfiles] line; a bad value gives the default, whatever a line before
// it set.
void dropfilesline(sitesettings& s, const std::string& key, const std::string& value,
                   const std::string& source, int lineno) {
  // The messages below spell these defaults out as "upper" and "0600", so a change to the defaults
  // in sitesettings has to be made in the texts as well.
  const sitesettings defaults;
  if (key == "names") {
    const std::string v = lower(value);
    if (v == "upper" || v == "lower") {
      s.lowerdropnames = v == "lower";
    } else {
      s.lowerdropnames = defaults.lowerdropnames;
      warn(s, source, lineno, "names must be upper or lower; upper is used");
    }
  } else if (key == "mode") {
    unsigned mode = 0;
    if (!octalmode(value, mode)) {
      s.dropfilemode = defaults.dropfilemode;
      warn(s, source, lineno, "mode must be octal permission bits such as 0600; 0600 is used");
    } else if ((mode & 0600) != 0600) {
      // Both owner bits are needed: 0440 & 0600 is 0400, so that mode is refused.
      s.dropfilemode = defaults.dropfilemode;
      warn(s, source, lineno, "mode must let the owner read and write (0600); 0600 is used");
    } else {
      // The mode is kept even when the warning follows. Only the read bit for others is tested, so
      // 0640 passes without a message.
      s.dropfilemode = mode;
      if (mode & 0004)
        warn(s, source, lineno,
             "mode " + value + " lets every user read the caller's password in drop files");
    }
  } else {
    warn(s, source, lineno, "unknown key \"" + key + "\" in [dropfiles]");
  }
}

// A key line of a known section (lines of an unknown one were reported at
// its header).
void keyline(sitesettings& s, const std::string& section, const std::string& key,
             const std::string& value, const std::string& source, int lineno) {
  if (section == "drives") {
    const bool shape =
        (key.size() == 1 || (key.size() == 2 && key[1] == ':')) && key[0] >= 'a' && key[0] <= 'z';
    if (!shape) {
      warn(s, source, lineno, "drive key must be a letter, as C or C:");
    } else if (std::string dir; hostdir(value, dir)) {
      s.drives[static_cast<char>(key[0] - 'a' + 'A')] = dir;
    } else {
      warn(s, source, lineno,
           "drive " + std::string(1, static_cast<char>(key[0] - 32)) +
               " needs an absolute host directory");
    }
  } else if (section == "ports") {
    long index = 0;
    portsetting p;
    if (!settingnumber(key, 0, 254, index)) {
      warn(s, source, lineno, "port index must be a number from 0 to 254");
    } else {
      const std::string msg = parseport(value, p);
      p.line = key + " = " + value;
      if (msg.empty())
        s.ports[static_cast<int>(index)] = p;
      else
        warn(s, source, lineno, msg);
    }
  } else if (section == "pcboard") {
    if (key == "sysop_password")
      s.sysop_password = value;
    else if (key == "dat_password")
      s.dat_password = value;
    else
      warn(s, source, lineno, "unknown key \"" + key + "\" in [pcboard]");
  } else if (section == "dropfiles") {
    dropfilesline(s, key, value, source, lineno);
  } else if (std::string w; callerssettingsline(s.callers, section, key, value, w)) {
    if (!w.empty()) warn(s, source, lineno, w);
  } else if (section == "console") {
    if (key != "dir")
      warn(s, source, lineno, "unknown key \"" + key + "\" in [console]");
    else if (!hostdir(value, s.consoledir))
      warn(s, source, lineno, "console dir needs an absolute host directory");
  } else if (section == "dosbox") {
    if (key == "program")
      s.dosboxprogram = value;
    else if (key != "tools")
      warn(s, source, lineno, "unknown key \"" + key + "\" in [dosbox]");
    else if (!hostdir(value, s.dosboxtools))
      warn(s, source, lineno, "dosbox tools needs an absolute host directory");
  }
}

std::unique_ptr<sitesettings> loadsettings() {
  const std::string named = hostenv("TAVERNIX_INI");
  std::vector<std::string> candidates;
  if (!named.empty()) {
    // A named file is the sole candidate. Otherwise the first file that can be read wins, and
    // files are not merged.
    candidates.push_back(named);
  } else {
    candidates.push_back("tavernix.ini");
    candidates.push_back(xdgdir("XDG_CONFIG_HOME", ".config") + "/tavernix/tavernix.ini");
    candidates.push_back("/etc/tavernix.ini");
  }
  for (const std::string& path : candidates) {
    std::string text;
    const int err = readhostfile(path, text);
    if (err == 0) {
      auto s = std::make_unique<sitesettings>(parsesettings(text, path));
      for (const std::string& w : s->warnings) std::fprintf(stderr, "%s\n", w.c_str());
      return s;
    }
    // An unreadable named file ends the search with the defaults; going on would apply settings
    // from a file the sysop did not name.
    if (!named.empty()) {
      std::fprintf(stderr, "tavernix: TAVERNIX_INI names %s: %s; using the default settings\n",
                   path.c_str(), std::strerror(err));
      break;
    }
    // A missing file is normal in the search and stays silent; other failures are reported before
    // the next place is tried.
    if (err != ENOENT)
      std::fprintf(stderr, "tavernix: %s: %s; file skipped\n", path.c_str(), std::strerror(err));
  }
  return std::make_unique<sitesettings>();
}

}  // namespace

// Returns a copy, so the default for an unlisted index can be built here without adding an entry
// to ports.
portsetting sitesettings::port(int index) const {
  const auto it = ports.find(index);
  if (it != ports.end()) return it->second;
  portsetting p;
  p.line = std::to_string(index) + " = stdio (the default)";
  return p;
}

sitesettings parsesettings(const std::string& text, const std::string& source) {
  sitesettings s;
  s.source = source;
  std::string section;
  bool sectionknown = false;
  readinilines(text, inicomments::afterblank, [&](const iniline& l) {
    const int lineno = l.number;
    if (l.what == iniline::section) {
      if (!l.closed || !l.value.empty()) {
        warn(s, source, lineno, "section header without \"]\"");
        section.clear();
        sectionknown = true;  // its lines are skipped without further messages
        return true;
      }
      section = lower(std::string(l.name));
      sectionknown = true;
      if (section != "drives" && section != "ports" && section != "pcboard" &&
          section != "dropfiles" && section != "console" && section != "dosbox" &&
          section != "callers" && section.compare(0, 7, "system ") != 0)
        warn(s, source, lineno, "unknown section [" + section + "]");
      return true;
    }
    if (l.what != iniline::entry) {
      warn(s, source, lineno, "expected KEY = VALUE");
      return true;
    }
    const std::string key = lower(std::string(l.name));
    const std::string value(l.value);
    if (key.empty()) {
      warn(s, source, lineno, "missing key before \"=\"");
      return true;
    }
    if (!sectionknown) {
      warn(s, source, lineno, "\"" + key + "\" outside a section");
      return true;
    }
    keyline(s, section, key, value, source, lineno);
    return true;
  });
  return s;
}

const sitesettings& settings() {
  auto& s = loaded();
  if (!s) s = loadsettings();
  return *s;
}

bool adoptport(int index, const portsetting& p) {
  settings();
  auto& ports = loaded()->ports;
  const auto listed = ports.find(index);
  if (listed == ports.end()) {
    ports[index] = p;
    return true;
  }
  portsetting& line = listed->second;
  // What the adopter found of the descriptor holds for a line naming it too.
  if (line.kind == "socket" && p.kind == "socket" && line.target == p.target)
    line.streamchecked = p.streamchecked;
  if (line.kind != "socket" || line.target != kDoor32Socket || p.kind != "socket") return false;
  line.target = p.target;
  line.streamchecked = p.streamchecked;
  return true;
}

void resetsettings() { loaded().reset(); }

void setsettingsfortest(const sitesettings& s) { loaded() = std::make_unique<sitesettings>(s); }

}  // namespace platform
