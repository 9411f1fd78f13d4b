/*
 * Turns one session record into the text of a report by appending to a single string. exitreport
 * runs four section writers in a fixed order over one shared writer, which holds the output and
 * the colour last sent, so a colour set in one section carries into the next. Record text goes
 * through puttext, which replaces control bytes, while labels and escape sequences are appended
 * raw. The other report functions build short messages around a name or reason, and cp437utf8 and
 * c1dots convert finished text for the terminal that will show it.
 */
#include "tx_parms/report.h"

#include <array>

#include "common/helpers.h"
#include "common/typetexts.h"
#include "platform/host/cp437.h"

namespace {

// PC foreground colours of the report.
enum pccolour : int {
  // The values are PC attribute numbers with the bright bit (8) set. colour() keeps the low three
  // bits and adds the brightness through its base of 90, so a dark colour added here would come
  // out bright as well.
  lightgreen = 10,
  lightcyan = 11,
  lightred = 12,
  lightmagenta = 13,
  yellow = 14,
  brightwhite = 15,
};

// State shared by the row writers while one text is built. With colour left false no escape
// sequence is produced, which is how the short message functions use it.
struct reportwriter {
  std::string out;
  bool colour = false;
  // -1 matches no PC colour, so the first call to colour() sends its sequence.
  int current = -1;  // colour last sent
};

// The bright ANSI foreground that shows the PC colour (ANSI numbers red and
// blue the other way round from the PC).
void colour(reportwriter& w, int pc) {
  // Skipping a colour already in effect lets a row name its colour without knowing what the row
  // before it used.
  if (!w.colour || pc == w.current) return;
  w.current = pc;
  // Indexed by the low three bits of the PC number: yellow is 14, 14 & 7 is 6, entry 6 is 3, and
  // 90 + 3 gives ESC[93m. Light red is 12, index 4, entry 1, so ESC[91m.
  static constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  w.out += "\x1b[" + std::to_string(90 + kPcToAnsi[pc & 7]) + "m";
}

// Appends without filtering, so it is meant for labels and fixed texts. Bytes that come from a
// record, a file name or an error reason go through puttext instead.
void put(reportwriter& w, std::string_view text) { w.out += text; }

void lineend(reportwriter& w) { w.out += '\n'; }

// Bytes of a record's text as the screen shows them.
void puttext(reportwriter& w, std::string_view bytes) {
  // One byte in gives one byte out, so field widths and column positions hold. An ESC becomes "."
  // and the "[2J" after it stays as harmless text. Bytes from 80h up pass unchanged and are left
  // to cp437utf8 or c1dots.
  for (char c : bytes) {
    // Plain char may be signed. Without the cast a byte such as C9h would be negative, count as
    // below 20h and print as a dot.
    const auto b = static_cast<unsigned char>(c);
    if (b == 0)
      w.out += ' ';
    else if (b < 0x20 || b == 0x7F)
      w.out += '.';
    else
      w.out += c;
  }
}

// A text field as stored, padding included.
template <std::size_t N>
void stored(reportwriter& w, const textfield<N>& f) {
  // The length is given as N, so a NUL inside the field does not end the text and the column keeps
  // its full width.
  puttext(w, std::string_view(f.data(), N));
}

// A text field with its trailing blanks removed.
template <std::size_t N>
void rtrimmed(reportwriter& w, const textfield<N>& f) {
  // Trimming works on the stored bytes, before NULs are turned into blanks. A field full of NULs
  // is therefore not trimmed and prints at full width.
  puttext(w, fieldrtrim(f));
}

// The number form of the report: a blank (or "-"), the digits, a blank.
void number(reportwriter& w, long v) { w.out += numtext(v) + " "; }

// Any non-zero value counts as on, so both 1 and -1 select the first text.
void flag(reportwriter& w, int16_t v, const char* on, const char* off) {
  w.out += v != 0 ? on : off;
}

// Label and one value on a line of its own.
template <std::size_t N>
void textline(reportwriter& w, int pc, const char* label, const textfield<N>& f) {
  colour(w, pc);
  put(w, label);
  rtrimmed(w, f);
  lineend(w);
}

// The colour goes out before the line feed, so a section's sequence stands ahead of its blank
// line. The same colour call on the section's first row then sends nothing.
void emptyline(reportwriter& w, int pc) {
  colour(w, pc);
  lineend(w);
}

// Session and parameter-file rows.
void reportprm(reportwriter& w, const dorparmrecord& d) {
  const prmrecord& t = d.tavernix;
  colour(w, yellow);
  stored(w, d.banner);
  lineend(w);
  emptyline(w, lightcyan);
  colour(w, lightcyan);
  put(w, "Last area accessed      => ");
  stored(w, d.area);
  lineend(w);
  put(w, " Tavernix One-Shot mode => ");
  flag(w, d.oneshot, "Yes", "No");
  lineend(w);
  put(w, "Tavernix parameter file => ");
  stored(w, d.prmfile);
  lineend(w);

  colour(w, lightgreen);
  put(w, "Tavernix .PRM version   => ");
  number(w, t.version);
  lineend(w);
  put(w, "               BBS Type => ");
  number(w, t.bbstype);
  colour(w, brightwhite);
  // A type without an entry in the table prints nothing here, and the row goes on with the task.
  // The text carries its own " => ", so no separator is written.
  if (const bbstypetext* bbs = bbstypetextfor(t.bbstype)) put(w, bbs->reporttext);
  colour(w, lightgreen);
  put(w, "  Task => ");
  number(w, t.task);
  lineend(w);
  textline(w, lightgreen, "               BBS Name => ", t.bbsname);
  textline(w, lightgreen, "             Sysop Name => ", t.sysopname);
  colour(w, lightgreen);
  put(w, "                    Com => ");
  // The stored port counts from 0 and the report from 1. Widening before the addition keeps 32767
  // from overflowing: it prints as 32768.
  number(w, static_cast<long>(t.comport) + 1);
  colour(w, brightwhite);
  put(w, " locked at => ");
  number(w, t.locked);
  lineend(w);
  textline(w, lightgreen, "                LogName => ", t.logfile);
  textline(w, lightgreen, "           System Files => ", t.syspath);
  textline(w, lightgreen, "              Ansi Menu => ", t.ansifile);
  textline(w, lightgreen, "             Ascii Menu => ", t.asciifile);
  textline(w, lightgreen, "             Games File => ", t.gamefile);
  textline(w, lightgreen, "         Loading Prompt => ", t.prompt);
  colour(w, lightgreen);
  put(w, "             Help Level => ");
  flag(w, t.helplevel, "Lowest Level", "Follow BBS");
  colour(w, brightwhite);
  put(w, " Snoop => ");
  flag(w, t.snoop, "ON", "OFF");
  lineend(w);
  colour(w, lightgreen);
  put(w, " Min time return to BBS => ");
  number(w, t.mintime);
  put(w, "mins");
  colour(w, brightwhite);
  // No blank after the arrow, because number() puts one before a non-negative value: "Reminder =>
  // 0 secs".
  put(w, " Reminder =>");
  number(w, t.reminder);
  put(w, "secs");
  colour(w, lightgreen);
  put(w, " Timeout =>");
  number(w, t.timeout);
  put(w, "secs");
  lineend(w);
  textline(w, lightgreen, "             Debug File => ", t.debugfile);
}

// The chosen door's rows.
void reportgame(reportwriter& w, const gamrecord& g) {
  emptyline(w, lightmagenta);
  colour(w, lightmagenta);
  put(w, "              Game Name => ");
  rtrimmed(w, g.name);
  colour(w, brightwhite);
  put(w, "   Is Active ? => ");
  flag(w, g.active, "YES", "No");
  lineend(w);
  textline(w, lightmagenta, "        Off Line String => ", g.offline);
  textline(w, lightmagenta, "     Path to door files => ", g.path);
  colour(w, lightmagenta);
  put(w, "  Option to choose door => ");
  colour(w, yellow);
  // Printed with its padding, so the label that follows stays in the same column whatever the
  // length of the option.
  stored(w, g.option);
  colour(w, brightwhite);
  put(w, " Door Files to write => ");
  // Kinds without a report text leave the line open: the next row runs on.
  const doortypetext* door = doortypetextfor(g.doortype);
  // Two cases end up here: the kind is not in the table at all, or it has an entry with no report
  // text. Both pointers must be checked before the text is used.
  if (door != nullptr && door->reporttext != nullptr) {
    put(w, door->reporttext);
    lineend(w);
  }
  colour(w, lightmagenta);
  put(w, "         Fossil Aware ? => ");
  number(w, g.fossil);
  colour(w, brightwhite);
  put(w, " Max time to door => ");
  number(w, g.maxtime);
  colour(w, lightmagenta);
  put(w, " Priv to access => ");
  number(w, g.privil);
  lineend(w);
  colour(w, lightmagenta);
  put(w, "               Password => ");  // the password itself is never shown
  lineend(w);
  textline(w, lightmagenta, "          Sysop Comment => ", g.comment);
  textline(w, lightmagenta, "       Game Description => ", g.loading);
}

// The caller's rows.
void reportcaller(reportwriter& w, const dorparmrecord& d) {
  emptyline(w, lightred);
  textline(w, lightred, "       Menu File to use => ", d.menufile);
  textline(w, lightred, "   User's complete name => ", d.username);
  colour(w, lightred);
  put(w, "      User's first name => ");
  rtrimmed(w, d.firstname);
  colour(w, brightwhite);
  put(w, " Last name => ");
  rtrimmed(w, d.lastname);
  lineend(w);
  textline(w, lightred, "        User's location => ", d.location);
  colour(w, lightred);
  put(w, "        User's Password => ");  // the password itself is never shown
  put(w, " Priv => ");
  rtrimmed(w, d.privname);
  lineend(w);
  colour(w, lightred);
  put(w, "              User Help => ");
  number(w, d.userhelp);
  colour(w, brightwhite);
  put(w, "  User Scr => ");
  number(w, d.scrwidth);
  put(w, " X ");
  number(w, d.scrlength);
  lineend(w);
  colour(w, lightred);
  put(w, "        User Priv Level => ");
  number(w, d.privlevel);
  colour(w, brightwhite);
  put(w, "  User Form Feeds => ");
  flag(w, d.formfeed, "Send Ctrl-L", "Send LF's");
  lineend(w);
  colour(w, lightred);
  put(w, "              User Tabs => ");
  flag(w, d.tabs, "Send TAB", "Send 8 spaces");
  colour(w, brightwhite);
  put(w, "  User Graphics => ");
  // One line per terminal flag set; with none the next row runs on.
  if (d.ansi != 0) {
    put(w, "ANSI");
    lineend(w);
  }
  if (d.avatar != 0) {
    put(w, "AVATAR");
    lineend(w);
  }
  if (d.tty != 0) {
    put(w, "TTY");
    lineend(w);
  }
  colour(w, lightred);
  put(w, "             User Calls => ");
  number(w, d.calls);
  colour(w, brightwhite);
  put(w, "  User's last call => ");
  stored(w, d.lastdate);
  put(w, " ");
  stored(w, d.lasttime);
  lineend(w);
  colour(w, lightred);
  put(w, "        User's Uploaded => ");
  number(w, d.uploaded);
  colour(w, brightwhite);
  put(w, "  User Downloaded => ");
  number(w, d.downloaded);
  colour(w, lightred);
  put(w, "  User time left => ");
  number(w, d.timeleft);
  lineend(w);
  colour(w, lightred);
  put(w, "          User Graphics => ");
  stored(w, d.graphics);
  colour(w, brightwhite);
  put(w, " User netmail Cr => ");
  number(w, d.netmail);
  lineend(w);
  colour(w, lightred);
  put(w, "       User msgs posted => ");
  number(w, d.posted);
  colour(w, brightwhite);
  put(w, "  User lastread => ");
  number(w, d.lastread);
  lineend(w);
  colour(w, lightred);
  put(w, "        User Data phone => ");
  stored(w, d.dataphone);
  colour(w, brightwhite);
  put(w, "  User Voice Phone => ");
  stored(w, d.voicephone);
  lineend(w);
  colour(w, lightred);
  put(w, "             Sysop is   => ");
  rtrimmed(w, d.sysopfirst);
  put(w, " ");
  stored(w, d.sysoplast);
  lineend(w);
  put(w, "           Local Screen => ");
  number(w, d.localrows);
  put(w, " X ");
  number(w, d.localcols);
  lineend(w);
}

// The program's own state.
void reportstate(reportwriter& w, const dorparmrecord& d) {
  emptyline(w, lightcyan);
  colour(w, lightcyan);
  put(w, "            DesqView is => ");
  if (d.desqview != 0) {
    put(w, "Detected. V");
    stored(w, d.dvversion);
  } else {
    put(w, "Not Detected");
  }
  lineend(w);
  put(w, "    Snoop off overwrite => ");
  flag(w, d.overwrite, "On", "Off");
  lineend(w);
  put(w, "         User Selection => ");
  stored(w, d.selection);
  lineend(w);
  put(w, "       Fatal Error Code => ");
  number(w, d.fatalcode);
  colour(w, brightwhite);
  // Blanks go from both ends here, unlike the other trimmed fields. The blank that number() leaves
  // after the code separates the two: code 0 and "  msg  " print as " 0 msg".
  puttext(w, fieldblanktrim(d.fatalmsg));
  lineend(w);
  colour(w, lightcyan);
  put(w, " Baud rate pass to door => ");
  number(w, d.doorbaud);
  number(w, d.databits);
  put(w, ",");
  stored(w, d.parity);
  put(w, ",");
  number(w, d.stopbits);
  lineend(w);
  colour(w, lightcyan);
  put(w, "     Status Line on row => ");
  // Shown one lower than stored. The subtraction is done in long, so -32768 gives -32769 instead
  // of wrapping.
  number(w, static_cast<long>(d.statusrow) - 1);
  colour(w, brightwhite);
  put(w, "  Debug is => ");
  flag(w, d.debug, "On", "Off");
  lineend(w);
  colour(w, lightcyan);
  put(w, "        Calls to System => ");
  number(w, d.syscalls);
  colour(w, brightwhite);
  put(w, "  Local Caller => ");
  flag(w, d.localcaller, "Yes", "No");
  lineend(w);
  colour(w, lightcyan);
  put(w, "  Last caller to system => ");
  stored(w, d.lastcaller);
  lineend(w);
}

}  // namespace

// Only the blank character is trimmed; a tab stays, and so do blanks inside the name. An empty or
// all-blank tail gives an empty string, since substr at the very end is allowed.
std::string reportname(std::string_view commandtail) {
  std::size_t b = 0;
  while (b < commandtail.size() && commandtail[b] == ' ') ++b;
  std::string name = uppertext(commandtail.substr(b));
  std::size_t e = name.size();
  while (e > 0 && name[e - 1] == ' ') --e;
  name.resize(e);
  return name;
}

// The first line is inserted unfiltered and gets no line end of its own. It has to bring both, as
// the result of reportsizenote does, or the banner runs on behind it.
std::string reportstart(bool terminal, std::string_view firstline) {
  std::string s = terminal ? "\x1b[H\x1b[2J" : "";
  return s + std::string(firstline) +
         "TX_PARMS V1.0  Written by the Tavernix project developers.\n";
}

// The name is filtered because it is outside text, while the two sizes are plain digits. The
// result ends with a line feed and can be handed straight to reportstart.
std::string reportsizenote(std::string_view name, long size) {
  reportwriter w;
  puttext(w, name);
  put(w, " is " + std::to_string(size) + " bytes, not the " + std::to_string(kDorparmLength) +
             " of an exit record: the fields below may be wrong\n");
  return w.out;
}

// The bool parameter hides the function colour() inside this body, so colour changes belong in the
// section writers.
std::string exitreport(const dorparmrecord& d, bool colour) {
  reportwriter w;
  w.colour = colour;
  reportprm(w, d);
  reportgame(w, d.game);
  reportcaller(w, d);
  reportstate(w, d);
  // Sent raw, without updating the writer's current colour, so it must stay the last thing
  // written.
  if (colour) put(w, "\x1b[39m");
  return w.out;
}

std::string reportmissing(std::string_view name) {
  reportwriter w;
  put(w, "Cant find `");
  puttext(w, name);
  put(w, "'\nSyntax is TX_PARMS TXEXIT??.xxx\ngives a full rundown to params used by Tavernix\n");
  return w.out;
}

// The reason is filtered like the name, so a line feed inside it prints as a dot and the message
// keeps to two lines.
std::string reportunreadable(std::string_view name, std::string_view reason) {
  reportwriter w;
  put(w, "Cant read `");
  puttext(w, name);
  put(w, "'\n");
  puttext(w, reason);
  lineend(w);
  return w.out;
}

std::string cp437utf8(std::string_view bytes) {
  std::string out;
  // The extra quarter is only a guess at the growth, as a high byte can take three bytes in UTF-8.
  // The string still grows if more is needed.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // ESC and line feed are 7-bit and pass unchanged, so a finished coloured report can be
    // converted whole.
    if (b < 0x80)
      out += c;
    else
      platform::appendutf8(out, platform::cp437unicode(b));
  }
  return out;
}

// Works byte for byte on a copy, so the length never changes. It expects CP437 bytes: text already
// turned into UTF-8 would lose continuation bytes in this range.
std::string c1dots(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 && b <= 0x9F) c = '.';
  }
  return out;
}
