#include "tavernix/renderline.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/helpers.h"
#include "platform/host/clock.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "tavernix/callerline.h"
#include "tavernix/fatal.h"
#include "tavernix/idlewake.h"
#include "tavernix/keypause.h"
#include "tavernix/lineinput.h"
#include "tavernix/output.h"
#include "tavernix/session.h"
#include "tavernix/timeslice.h"

namespace {

constexpr char kEsc = 27;

// The bytes renderline acts on; every other byte is copied in runs.
constexpr std::array<bool, 256> controltable() {
  std::array<bool, 256> t{};
  for (int c : {0x01, 0x06, 0x09, 0x0B, 0x0C, 0x0F, 0x10, 0x16, 0x17, 0x19}) t[c] = true;
  return t;
}
constexpr std::array<bool, 256> kControl = controltable();

// The end of the run of ordinary bytes from `at`: the next control byte or the
// end of the text. Every control byte is below 1Ah, so eight bytes at a time
// are passed over while none of them is.
std::size_t runend(std::string_view s, std::size_t at) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHighs = 0x8080808080808080ULL;
  while (at + 8 <= s.size()) {
    uint64_t w;
    std::memcpy(&w, s.data() + at, 8);
    if (((w - kOnes * 0x1A) & ~w & kHighs) != 0) {
      for (std::size_t k = 0; k < 8; ++k)
        if (kControl[static_cast<unsigned char>(s[at + k])]) return at + k;
    }
    at += 8;
  }
  while (at < s.size() && !kControl[static_cast<unsigned char>(s[at])]) ++at;
  return at;
}

// A text being built: its storage is kept from line to line and grows only
// for a longer line, so adding is a copy without a call into the library.
struct textbuf {
  std::string store;
  std::size_t used = 0;

  char* room(std::size_t n) {
    if (store.size() - used < n) store.resize(std::max(2 * store.size(), used + n));
    char* p = &store[used];
    used += n;
    return p;
  }
  void add(std::string_view s) {
    if (!s.empty()) std::memcpy(room(s.size()), s.data(), s.size());
  }
  void add(char c) { *room(1) = c; }
  void fill(std::size_t n, char c) {
    if (n != 0) std::memset(room(n), c, n);
  }
  std::string_view text() const { return std::string_view(store.data(), used); }
  void clear() { used = 0; }
  // One huge line should not hold its memory for the rest of the session.
  void release(std::size_t keep) {
    if (store.size() > keep) std::string().swap(store);
  }
};

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// "DD Mon YYYY" from the system date.
std::string datetext() {
  const std::string d = platform::clockdate();  // MM-DD-YYYY
  int month = digitpair(d, 0);
  if (month < 1 || month > 12) month = 1;
  return d.substr(3, 2) + " " + kMonths[month - 1] + " " + d.substr(6, 4);
}

// Code 01h: the prompt until CR comes from the caller or the local keyboard.
// A caller who never answers is timed out as at the menu prompt.
void pauseforenter() {
  const std::string prompt = "\r\nPress ENTER to continue";
  for (;;) {
    modemsend(prompt);
    screenwrite(prompt);
    platform::keyflush();
    // A local session with no keyboard has nobody to press the key.
    if (localsession(dorparm) && platform::keyfd() < 0) return;
    const double idlestart = platform::idletimer();
    std::string key;
    for (;;) {
      checkcarrier();
      dvslicewhenpresent();
      key = platform::keypoll();
      if (key.empty()) {
        key = modemreceive();
        normalisereceived(key);
      }
      if (!key.empty()) break;
      if (idletimeapplies() && platform::idletimer() - idlestart > dorparm.tavernix.timeout)
        idletimeout();
      idlemoments m;
      m.now = platform::idletimer();
      m.idlestart = idlestart;
      m.watched = !localsession(dorparm);
      m.timeout = dorparm.tavernix.timeout;
      waitidle(m);
    }
    if (key == "\r") return;
  }
}

// The privilege value of a letter in the numbering of the session's BBS.
int privilegevalue(char letter) {
  static const char kLetters[] = "TDLNWPFECASH";
  static const int kOpus[] = {16, 48, 64, 80, 96, 112, 128, 144, 160, 176, 208, 224};
  static const int kMaximus[] = {-2, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (int i = 0; i < 12; ++i) {
    if (kLetters[i] != letter) continue;
    if (dorparm.tavernix.bbstype == 1) return kOpus[i];
    if (dorparm.tavernix.bbstype == 2) return kMaximus[i];
    return 0;
  }
  return 0;
}

struct renderstate {
  std::string_view line;
  std::size_t i = 0;  // index of the byte being handled (from 0)
  textbuf& screen;
  textbuf& modem;
  bool linestop = false;
  char form = 0;  // the caller's terminal form as videopick chose it: 0 until asked

  bool has(std::size_t k) const { return i + k < line.size(); }
  unsigned char at(std::size_t k) const { return static_cast<unsigned char>(line[i + k]); }
  void both(std::string_view s) {
    screen.add(s);
    modem.add(s);
  }
  void both(char c) {
    screen.add(c);
    modem.add(c);
  }
  // The caller's form of a command, the terminal settings read once a line.
  std::string_view pick(std::string_view tty, std::string_view ansi, std::string_view avatar) {
    if (form == 0) {
      const std::string f = videopick("t", "a", "v");
      form = f.empty() ? '-' : f[0];
    }
    switch (form) {
      case 't':
        return tty;
      case 'a':
        return ansi;
      case 'v':
        return avatar;
      default:
        return {};
    }
  }
};

// The caller-data codes after 06h (name, city, time left...). Returns the
// bytes consumed.
std::size_t callerdata(renderstate& r) {
  if (!r.has(1)) return 1;
  const unsigned char c = r.at(1);
  switch (c) {
    case 0x02:
    case 'A':
      r.both(fieldtrim(dorparm.username));
      break;
    case 0x03:
    case 'B':
    case 'U':
      r.both(fieldtrim(dorparm.location));
      break;
    case 0x04:
      r.both(datetext());
      break;
    case 0x05:
    case 'P':
      r.both(inttext(dorparm.calls));
      break;
    case 0x06:
    case 'W':
      r.both(fieldtrim(dorparm.firstname));
      break;
    case 0x07:
      pausedroppingkey();
      break;
    case 0x0C:
    case 'F':
      r.both(inttext(dorparm.timeused));
      break;
    case 0x0F:
      r.both(inttext(dorparm.timeleft));
      break;
    case 0x14:
      r.both(platform::clocktime());
      break;
    case 0x17:
    case 'R':
      r.both(longtext(dorparm.uploaded));
      break;
    case 0x18:
    case 'T':
      r.both(longtext(dorparm.downloaded));
      break;
    case 'C': {
      // The caller sees the password; the sysop's screen gets one dot a letter.
      const std::string pw = fieldtrim(dorparm.userpassword);
      r.screen.fill(pw.size(), '.');
      r.modem.add(pw);
      break;
    }
    case 'D':
      r.both(fieldtrim(dorparm.dataphone));
      break;
    case 'E':
      r.both(fieldtrim(dorparm.voicephone));
      break;
    case 'L':
      r.both(longtext(dorparm.netmail));
      break;
    case 'M':
      r.both(longtext(dorparm.posted));
      break;
    case 'N':
      r.both(longtext(dorparm.lastread));
      break;
    case 'O':
      r.both(inttext(dorparm.privlevel));
      break;
    case 'V':
      r.both(inttext(dorparm.scrlength));
      break;
    case 0x01:
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0D:
    case 0x0E:
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x13:
    case 0x15:
    case 0x16:
    case 0x19:
    case 0x1A:
    case 'G':
    case 'H':
    case 'I':
    case 'J':
    case 'K':
    case 'Q':
    case 'S':
    case 'X':
    case 'Y':
    case 'Z':
      break;
    default:
      r.both(static_cast<char>(c));
      break;
  }
  return 2;
}

// The system-data codes after 0Bh (date, time, BBS name...). Returns the
// bytes consumed.
std::size_t systemdata(renderstate& r) {
  if (!r.has(1)) return 1;
  const unsigned char raw = r.at(1);
  const unsigned char c = (raw >= 'a' && raw <= 'z') ? static_cast<unsigned char>(raw - 32) : raw;
  switch (c) {
    case 'A':
      r.both(longtext(dorparm.syscalls));
      break;
    case 'B':
      r.both(fieldtrim(dorparm.lastcaller));
      break;
    case 'I':
      r.both(platform::clocktime());
      break;
    case 'J':
      r.both(datetext());
      break;
    case 'O':
      r.both(inttext(dorparm.timeleft));
      break;
    case 'R':
      r.both(longtext(dorparm.doorbaud));
      break;
    case 'W':
      r.both(inttext(dorparm.tavernix.task));
      break;
    default:
      if (c < 'C' || c > 'Z') r.both(static_cast<char>(raw));
      break;
  }
  return 2;
}

// The privilege conditions after 10h: the rest of the line is shown only to
// callers the condition admits. Returns the bytes consumed.
std::size_t privilegecondition(renderstate& r) {
  if (!r.has(1)) return 1;
  const char cond = static_cast<char>(r.at(1));
  if (cond != 'B' && cond != 'L' && cond != 'Q' && cond != 'X' && cond != 'F') {
    r.both('\x10');
    r.both(cond);
    return 2;
  }
  // A condition without its privilege letter (only possible at the end of
  // the prompt) shows nothing.
  if (!r.has(2)) return 2;
  const int value = privilegevalue(static_cast<char>(r.at(2)));
  const int level = dorparm.privlevel;
  bool holds = true;
  switch (cond) {
    case 'B':
      holds = level <= value;
      break;
    case 'L':
      holds = level >= value;
      break;
    case 'Q':
      holds = level == value;
      break;
    case 'X':
      holds = level != value;
      break;
    default:
      // "F" below the value: the letter and its argument show as text.
      if (level < value) return 1;
      break;
  }
  if (!holds) r.linestop = true;
  return 3;
}

// The ANSI and AVATAR forms of a colour command, made once per attribute.
const std::string& colourcode(int attribute) {
  static const std::array<std::string, 256> codes = [] {
    std::array<std::string, 256> t;
    for (int a = 0; a < 256; ++a) {
      const ansicolour c = attrtoansi(a);
      t[static_cast<std::size_t>(a)] = std::string(1, kEsc) + "[" +
                                       inttext(static_cast<int16_t>(c.intensity)) + ";" +
                                       inttext(static_cast<int16_t>(c.foreground)) + ";" +
                                       inttext(static_cast<int16_t>(c.background)) + "m";
    }
    return t;
  }();
  return codes[static_cast<std::size_t>(attribute & 0xFF)];
}

const std::string& avatarcolour(int attribute) {
  static const std::array<std::string, 256> codes = [] {
    std::array<std::string, 256> t;
    for (int a = 0; a < 256; ++a)
      t[static_cast<std::size_t>(a)] =
          std::string("\x16\x01", 2) + static_cast<char>(attrtoansi(a).attribute);
    return t;
  }();
  return codes[static_cast<std::size_t>(attribute & 0xFF)];
}

// A command the screen gets in ANSI form and the caller in the form of the
// caller's terminal.
void avatarform(renderstate& r, std::string_view tty, std::string_view ansi,
                std::string_view avatar) {
  r.screen.add(ansi);
  r.modem.add(r.pick(tty, ansi, avatar));
}

// The AVATAR commands after 16h (colour, blink, cursor moves, clear to end
// of line, position). Returns the bytes consumed.
std::size_t avatarcommand(renderstate& r) {
  if (!r.has(1)) return 1;
  const unsigned char cmd = r.at(1);
  switch (cmd) {
    case 0x01: {
      std::size_t k = 2;
      if (r.has(k) && r.at(k) == 0x10) ++k;
      if (!r.has(k)) return k;  // the attribute is missing
      const int attr = r.at(k);
      avatarform(r, "", colourcode(attr), avatarcolour(attr));
      return k + 1;
    }
    case 0x02:
      avatarform(r, "", "\x1b[5m", "\x16\x02");
      return 2;
    case 0x03:
      avatarform(r, "", "\x1b[1A", "\x16\x03");
      return 2;
    case 0x04:
      avatarform(r, "\n", "\x1b[1B", "\x16\x04");
      return 2;
    case 0x05:
      avatarform(r, "\b", "\x1b[1D", "\x16\x05");
      return 2;
    case 0x06:
      avatarform(r, " ", "\x1b[1C", "\x16\x06");
      return 2;
    case 0x07: {
      // As many blanks as bytes follow the command byte.
      const std::string blanks(r.line.size() - r.i - 2, ' ');
      avatarform(r, blanks, "\x1b[K", "\x16\x07");
      return 2;
    }
    case 0x08: {
      if (!r.has(3)) return r.line.size() - r.i;
      const unsigned char row = r.at(2), col = r.at(3);
      avatarform(r, "", std::string(1, kEsc) + "[" + inttext(row) + ";" + inttext(col) + "f",
                 std::string("\x16\x08", 2) + static_cast<char>(row) + static_cast<char>(col));
      return 4;
    }
    default:
      r.both(static_cast<char>(cmd));
      return 2;
  }
}

std::size_t repeatcode(renderstate& r) {
  if (!r.has(2)) return r.line.size() - r.i;
  const char c = static_cast<char>(r.at(1));
  const std::size_t count = r.at(2);
  r.screen.fill(count, c);
  r.modem.fill(count, c);
  return 3;
}

}  // namespace

ansicolour attrtoansi(int attribute) {
  static const int kColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // ANSI order of the PC colours
  const int a = attribute & 0xFF;
  int background = a / 16;
  const int foreground = a - 16 * background;
  ansicolour r{};
  r.intensity = foreground >= 8 ? 1 : 0;
  r.foreground = foreground == 0 ? 37 : (foreground == 8 ? 30 : 30 + kColour[foreground & 7]);
  if (background > 7) background -= 8;
  r.background = 40 + kColour[background];
  r.attribute = foreground + 16 * background;
  return r;
}

void renderline(std::string_view line, int16_t& stopflag) {
  setarea("Filter .BBS/.GBS File");
  stopflag = 0;
  // The two texts start empty on every line; their storage is kept, so a
  // menu file costs no allocation per line.
  static textbuf screen, modem;
  screen.clear();  // also after a line that ended the program part-way
  modem.clear();
  renderstate r{line, 0, screen, modem};

  while (r.i < line.size()) {
    const unsigned char c = r.at(0);
    if (!kControl[c]) {
      const std::size_t end = runend(line, r.i + 1);
      r.both(line.substr(r.i, end - r.i));
      r.i = end;
      continue;
    }
    std::size_t used = 1;
    switch (c) {
      case 0x01:
        pauseforenter();
        break;
      case 0x06:
        used = callerdata(r);
        break;
      case 0x09:
        r.screen.add('\t');
        if (dorparm.tabs != 0)
          r.modem.add('\t');
        else
          r.modem.fill(8, ' ');
        break;
      case 0x0B:
        used = systemdata(r);
        break;
      case 0x0C:
        r.modem.add('\f');
        platform::screenclear();
        break;
      case 0x0F:
        used = 2;
        if (!r.has(1))
          used = 1;
        else if (r.at(1) == 'Q')
          stopflag = -1;  // no more of this menu file
        else
          r.both(line[r.i + 1]);
        break;
      case 0x10:
        used = privilegecondition(r);
        break;
      case 0x16:
        used = avatarcommand(r);
        break;
      case 0x17:
        pausedroppingkey();
        break;
      case 0x19:
        used = repeatcode(r);
        break;
      default:
        break;
    }
    r.i += used;
    if (r.linestop || stopflag != 0) break;
  }

  screenwrite(screen.text());
  modemsend(modem.text());
  constexpr std::size_t kKeep = 1 << 20;
  screen.release(kKeep);
  modem.release(kKeep);
}
