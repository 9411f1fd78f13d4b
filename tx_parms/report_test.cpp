/*
 * Checks the text builders of report.h on values made in memory, with no exit file read. Most
 * report tests take a default record, set the few fields that matter, call exitreport and compare
 * either one row, picked out by its label, or a longer stretch of the text. The colour tests run
 * the same output through helpers that remove the escape sequences or turn them into readable
 * marks. The last tests cover the lines around the report and the two byte conversions for
 * terminals.
 */
#include "tx_parms/report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// The line of the report that starts with the label (up to its line end).
std::string lineof(const std::string& report, const std::string& label) {
  // The LF in front of the label ties the match to the start of a line, so a label that also
  // occurs in the middle of a row is not picked up. The report's very first line has no LF before
  // it and cannot be found this way. A missing label comes back as text, so the failed comparison
  // shows which one it was.
  const std::size_t at = report.find("\n" + label);
  if (at == std::string::npos) return "(missing: " + label + ")";
  // at is the LF before the line, so the text starts at at + 1. In "x\nab\n" at is 1 and the next
  // LF is at 4, which gives 4 - 1 - 1 = 2 characters, "ab".
  return report.substr(at + 1, report.find('\n', at + 1) - at - 1);
}

// The report with its escape sequences removed, and the sequences met.
std::string stripescapes(const std::string& s, std::vector<std::string>& seqs) {
  // Sequences are appended to seqs in the order met; the caller passes an empty vector.
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\x1b') {
      out += s[i];
      continue;
    }
    const std::size_t end = s.find('m', i);
    seqs.push_back(s.substr(i, end - i + 1));
    // Leaves i on the closing m, so the loop's ++i moves to the first byte after the sequence. For
    // ESC [92m at 0, end is 4 and five bytes are stored.
    i = end;
  }
  return out;
}

// A blank inside the tail stays, so "/srv/bbs/txexit1.a b" is one name and not a name with an
// argument. A tail of nothing but blanks gives the empty string, which main takes as no name
// given.
TEST(ReportName, CommandTailToFileName) {
  struct tc {
    const char* tail;
    const char* name;
  } cases[] = {
      {" txexit1.a", "TXEXIT1.A"},
      {"   TxExit12.$$7   ", "TXEXIT12.$$7"},
      {"", ""},
      {"    ", ""},
      {" /srv/bbs/txexit1.a b", "/SRV/BBS/TXEXIT1.A B"},
      {" \xE4t\xFC.a", "\xE4T\xFC.A"},  // only a-z change
      {"\ttab", "\tTAB"},               // only blanks are trimmed
  };
  for (const auto& c : cases) EXPECT_EQ(reportname(c.tail), c.name) << c.tail;
}

// Values at the ends of their ranges. The Com row shows the field plus one and the status row
// shows it minus one, so 32767 must print as 32768 and -32768 as -32769: both sums need more than
// 16 bits.
TEST(ExitReport, NumberForms) {
  dorparmrecord d;
  d.tavernix.locked = 2400;
  d.timeleft = -1;
  d.tavernix.comport = 32767;  // + 1 does not overflow
  d.statusrow = -32768;
  d.downloaded = INT32_MIN;
  const std::string r = exitreport(d, false);
  EXPECT_EQ(lineof(r, "                    Com"),
            "                    Com =>  32768  locked at =>  2400 ");
  EXPECT_EQ(
      lineof(r, "        User's Uploaded"),
      "        User's Uploaded =>  0   User Downloaded => -2147483648   User time left => -1 ");
  EXPECT_EQ(lineof(r, "     Status Line on row"),
            "     Status Line on row => -32769   Debug is => Off");
}

TEST(ExitReport, BbsAndDoorTypeTexts) {
  const char* bbs[] = {"",
                       " => Opus 1.1x",
                       " => Max 1.02",
                       " => RA 0.04",
                       " => Opus 1.2x",
                       " => DOOR32.SYS",
                       " => DOOR.SYS",
                       " => DORINFO1.DEF",
                       " => Door server",
                       ""};
  // Codes 0 and 9 stand just outside the codes that have a text and must print the bare number.
  // Code 2 gives "=>  2 ", then " => Max 1.02", then "  Task =>  0 ".
  for (int code = 0; code <= 9; ++code) {
    dorparmrecord d;
    d.tavernix.bbstype = static_cast<int16_t>(code);
    EXPECT_EQ(
        lineof(exitreport(d, false), "               BBS Type"),
        "               BBS Type =>  " + std::to_string(code) + " " + bbs[code] + "  Task =>  0 ");
  }
  // Indexed by door type; the null entries at 16 and 17 are codes without a text. The loop below
  // also runs through -1 and 19, one step beyond each end of the table.
  const char* door[] = {"Return to BBS", "QuickBBS", "Gap",     "Milton",  "WW4",
                        "Spitfire",      "PCB11",    "PCB12",   "PCB14",   "Wildcat 1.13",
                        "Wildcat 2.0",   "Forbes",   "GTPower", "Genesis", "Phoenix",
                        "RYBBS",         nullptr,    nullptr,   "Door32"};
  const std::string fossil = "         Fossil Aware ? =>  0 ";
  for (int code = -1; code <= 19; ++code) {
    SCOPED_TRACE(code);
    dorparmrecord d;
    // The option prints at its full width of three, so "A" is followed by two padding blanks and
    // then the blank that begins the next label.
    setfield(d.game.option, "A");
    d.game.doortype = static_cast<int16_t>(code);
    const std::string line = lineof(exitreport(d, false), "  Option to choose door");
    const std::string start = "  Option to choose door => A   Door Files to write => ";
    // Codes without a text leave the line open for the next row.
    if (code >= 0 && code <= 18 && door[code] != nullptr)
      EXPECT_EQ(line, start + door[code]);
    else
      EXPECT_EQ(line.substr(0, start.size() + fossil.size()), start + fossil);
  }
}

// Each flag that is on writes its own word and LF, and with none on no LF is written at all. Both
// -1 and 1 appear in the cases because either counts as on.
TEST(ExitReport, TerminalFlagsEachEndALine) {
  struct tc {
    int16_t ansi, avatar, tty;
    const char* after;
  } cases[] = {
      {-1, 0, 0, "ANSI\n"}, {0, 1, 0, "AVATAR\n"},
      {0, 0, -1, "TTY\n"},  {-1, -1, -1, "ANSI\nAVATAR\nTTY\n"},
      {0, 0, 0, ""},  // the User Calls row runs on
  };
  for (const auto& c : cases) {
    dorparmrecord d;
    d.ansi = c.ansi;
    d.avatar = c.avatar;
    d.tty = c.tty;
    const std::string r = exitreport(d, false);
    const std::string label = "  User Graphics => ";
    const std::size_t at = r.find(label) + label.size();
    // Takes what lies between the label and the next row's label, not one line, since three flags
    // spread over three lines.
    EXPECT_EQ(r.substr(at, r.find("             User Calls", at) - at), c.after);
  }
}

// The values 1, 2, 7 and -2 are chosen so that a test for exactly -1, or for exactly 1, would fail
// here.
TEST(ExitReport, FlagsTakeAnyNonZeroAsOn) {
  dorparmrecord d;
  d.oneshot = 1;
  d.tavernix.helplevel = 2;
  d.game.active = 7;
  d.formfeed = -2;
  const std::string r = exitreport(d, false);
  EXPECT_EQ(lineof(r, " Tavernix One-Shot"), " Tavernix One-Shot mode => Yes");
  EXPECT_EQ(lineof(r, "             Help Level"),
            "             Help Level => Lowest Level Snoop => OFF");
  // Is Active follows the game name on the same row, so lineof cannot find it by its label; the LF
  // in the searched text still proves that it ends the row.
  EXPECT_NE(r.find("   Is Active ? => YES\n"), std::string::npos);
  EXPECT_NE(r.find("  User Form Feeds => Send Ctrl-L\n"), std::string::npos);
}

TEST(ExitReport, TextFieldsShowNoControlBytesAndNoPasswords) {
  dorparmrecord d;
  // ESC, BEL, tab and DEL must each come out as one ".", while C9h is a printable CP437 byte and
  // passes. The "[2J" after the ESC stays as harmless text.
  setfield(d.tavernix.bbsname, std::string("Esc\x1b[2Jhere\x07\t\x7f\xC9", 15));
  setfield(d.userpassword, "CALLERPW");
  setfield(d.game.password, "DOORPW");
  setfield(d.fatalmsg, "  msg  ");
  const std::string r = exitreport(d, false);
  EXPECT_EQ(lineof(r, "               BBS Name"), "               BBS Name => Esc.[2Jhere...\xC9");
  // NUL bytes (never assigned) show as blanks; only blanks are trimmed.
  EXPECT_EQ(lineof(r, "        User's location"),
            "        User's location => " + std::string(36, ' '));
  EXPECT_EQ(lineof(r, "       Fatal Error Code"), "       Fatal Error Code =>  0 msg");
  // The cast matters where plain char is signed: C9h would be negative there and fail the
  // comparison.
  for (char c : r) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20);
  // Both passwords end in "PW", a pair of letters found nowhere else in the report, so one search
  // covers both. The two rows themselves stay, with nothing after the arrow.
  EXPECT_EQ(r.find("PW"), std::string::npos);
  EXPECT_EQ(lineof(r, "               Password"), "               Password => ");
  EXPECT_EQ(lineof(r, "        User's Password"), "        User's Password =>  Priv =>       ");
}

TEST(ExitReport, ColourIsOnlyForegroundAroundTheSameText) {
  dorparmrecord d;
  setfield(d.banner, "banner");
  d.tavernix.bbstype = 2;
  d.tty = -1;
  const std::string plain = exitreport(d, false);
  const std::string coloured = exitreport(d, true);
  std::vector<std::string> seqs;
  // With the sequences taken out, the coloured report must equal the plain one byte for byte, so
  // colour may not add, drop or move any text.
  EXPECT_EQ(stripescapes(coloured, seqs), plain);
  // A background or reset sequence is not in this list and fails. The message leaves out the ESC
  // so that a failure does not colour the test's own output.
  for (const auto& s : seqs)
    EXPECT_TRUE(s == "\x1b[92m" || s == "\x1b[93m" || s == "\x1b[95m" || s == "\x1b[96m" ||
                s == "\x1b[91m" || s == "\x1b[97m" || s == "\x1b[39m")
        << s.substr(1);
  EXPECT_EQ(plain.find('\x1b'), std::string::npos);
  // Yellow banner, then light cyan; the last sequence restores the default.
  EXPECT_EQ(coloured.rfind("\x1b[93mbanner" + std::string(74, ' ') + "\n\x1b[96m\n", 0), 0u);
  EXPECT_EQ(seqs.back(), "\x1b[39m");
  EXPECT_NE(coloured.find("=>  2 \x1b[97m => Max 1.02\x1b[92m  Task =>  0 \n"), std::string::npos);
  EXPECT_NE(coloured.find("\x1b[91m\n       Menu File to use"), std::string::npos);
  EXPECT_NE(coloured.find("\x1b[95m\n              Game Name"), std::string::npos);
  EXPECT_NE(coloured.find("Send 8 spaces\x1b[97m  User Graphics => TTY\n\x1b[91m"),
            std::string::npos);
}

// The report with each colour change written as "{NN}" (PC colour) in the
// text, from the colour in effect at every byte: where the sequences stand, or
// whether a repeated one is left out, does not matter.
std::string colourmap(const std::string& coloured) {
  // Bright foreground codes against PC colour numbers 10 to 15; -1 stands for the terminal's
  // default colour.
  static const std::map<std::string, int> kSeq = {
      {"\x1b[92m", 10}, {"\x1b[96m", 11}, {"\x1b[91m", 12}, {"\x1b[95m", 13},
      {"\x1b[93m", 14}, {"\x1b[97m", 15}, {"\x1b[39m", -1}};
  std::string out;
  int current = -1, shown = -1;
  for (std::size_t i = 0; i < coloured.size(); ++i) {
    if (coloured[i] == '\x1b') {
      const std::size_t end = coloured.find('m', i);
      const auto it = kSeq.find(coloured.substr(i, end - i + 1));
      // The returned text can match no expected report, and it gives the offset of the sequence
      // that is not in the table.
      if (it == kSeq.end()) return "(unknown sequence at " + std::to_string(i) + ")";
      current = it->second;
      i = end;
      continue;
    }
    // A mark is written only when a byte is printed in a new colour. ESC[92m ESC[96m A gives
    // "{11}A", and the closing ESC[39m leaves no mark because no text follows it.
    if (current != shown) out += "{" + std::to_string(current) + "}";
    shown = current;
    out += coloured[i];
  }
  return out;
}

TEST(ExitReport, EveryRowInItsColours) {
  dorparmrecord d;
  setfield(d.banner, "Banner");
  d.tavernix.bbstype = 1;
  d.game.doortype = 16;  // no text: the Fossil Aware row runs on, in its own colour
  d.ansi = -1;
  d.tty = -1;
  const auto b = [](std::size_t n) { return std::string(n, ' '); };  // NUL bytes show as blanks
  // The whole report in order, so a changed label, field width, colour or row order has to be
  // changed here too. The b() counts are the widths at which unset fields print. Zero fields still
  // show 1 for Com and -1 for the status row, because those rows add and subtract one.
  const std::string want =
      "{14}Banner" + b(74) + "\n" +
      "{11}\n"
      "Last area accessed      => " +
      b(40) + "\n" +
      " Tavernix One-Shot mode => No\n"
      "Tavernix parameter file => " +
      b(80) + "\n" +
      "{10}Tavernix .PRM version   =>  0 \n"
      "               BBS Type =>  1 {15} => Opus 1.1x{10}  Task =>  0 \n"
      "               BBS Name => " +
      b(60) + "\n" + "             Sysop Name => " + b(60) + "\n" +
      "                    Com =>  1 {15} locked at =>  0 \n"
      "{10}                LogName => " +
      b(60) + "\n" + "           System Files => " + b(60) + "\n" + "              Ansi Menu => " +
      b(60) + "\n" + "             Ascii Menu => " + b(60) + "\n" + "             Games File => " +
      b(60) + "\n" + "         Loading Prompt => " + b(60) + "\n" +
      "             Help Level => Follow BBS{15} Snoop => OFF\n"
      "{10} Min time return to BBS =>  0 mins{15} Reminder => 0 secs{10} Timeout => 0 secs\n"
      "             Debug File => " +
      b(60) + "\n" +
      "{13}\n"
      "              Game Name => " +
      b(30) + "{15}   Is Active ? => No\n" + "{13}        Off Line String => " + b(60) + "\n" +
      "     Path to door files => " + b(60) + "\n" + "  Option to choose door => {14}" + b(3) +
      "{15} Door Files to write => " +
      "{13}         Fossil Aware ? =>  0 {15} Max time to door =>  0 {13} Priv to access =>  0 \n"
      "               Password => \n"
      "          Sysop Comment => " +
      b(60) + "\n" + "       Game Description => " + b(60) + "\n" +
      "{12}\n"
      "       Menu File to use => " +
      b(60) + "\n" + "   User's complete name => " + b(36) + "\n" + "      User's first name => " +
      b(36) + "{15} Last name => " + b(36) + "\n" + "{12}        User's location => " + b(36) +
      "\n" + "        User's Password =>  Priv => " + b(6) + "\n" +
      "              User Help =>  0 {15}  User Scr =>  0  X  0 \n"
      "{12}        User Priv Level =>  0 {15}  User Form Feeds => Send LF's\n"
      "{12}              User Tabs => Send 8 spaces{15}  User Graphics => ANSI\nTTY\n"
      "{12}             User Calls =>  0 {15}  User's last call => " +
      b(10) + " " + b(5) + "\n" +
      "{12}        User's Uploaded =>  0 {15}  User Downloaded =>  0 {12}  User time left =>  0 \n"
      "          User Graphics => " +
      b(8) + "{15} User netmail Cr =>  0 \n" +
      "{12}       User msgs posted =>  0 {15}  User lastread =>  0 \n"
      "{12}        User Data phone => " +
      b(10) + "{15}  User Voice Phone => " + b(10) + "\n" + "{12}             Sysop is   => " +
      b(36) + " " + b(36) + "\n" +
      "           Local Screen =>  0  X  0 \n"
      "{11}\n"
      "            DesqView is => Not Detected\n"
      "    Snoop off overwrite => Off\n"
      "         User Selection => " +
      b(10) + "\n" + "       Fatal Error Code =>  0 {15}" + b(60) + "\n" +
      "{11} Baud rate pass to door =>  0  0 , , 0 \n"
      "     Status Line on row => -1 {15}  Debug is => Off\n"
      "{11}        Calls to System =>  0 {15}  Local Caller => No\n"
      "{11}  Last caller to system => " +
      b(35) + "\n";
  const std::string coloured = exitreport(d, true);
  EXPECT_EQ(colourmap(coloured), want);
  // The map cannot show the final return to the default colour, so the last five bytes are checked
  // on their own.
  EXPECT_EQ(coloured.substr(coloured.size() - 5), "\x1b[39m");
}

TEST(ReportLines, StartMissingAndUnreadable) {
  const std::string banner = "TX_PARMS V1.0  Written by the Tavernix project developers.\n";
  EXPECT_EQ(reportstart(false), banner);
  EXPECT_EQ(reportstart(true), "\x1b[H\x1b[2J" + banner);
  EXPECT_EQ(reportmissing("TXEXIT1.B"),
            "Cant find `TXEXIT1.B'\nSyntax is TX_PARMS TXEXIT??.xxx\n"
            "gives a full rundown to params used by Tavernix\n");
  // The literal is split because B is a hex digit and would be read as part of the \x1b escape. A
  // control byte in a name is shown as ".", as in the report's fields.
  EXPECT_EQ(reportmissing(std::string("A\x1b"
                                      "B",
                                      3))
                .substr(0, 15),
            "Cant find `A.B'");
  EXPECT_EQ(reportunreadable("X", "why"), "Cant read `X'\nwhy\n");
}

// One byte can become two or three: C9h gives E2 95 94 and 80h gives C3 87. Escape sequences are
// 7-bit and pass unchanged, so an already coloured report can be converted.
TEST(Cp437Utf8, HighBytesBecomeTheirGlyphs) {
  EXPECT_EQ(cp437utf8("\x1b[93m\xC9\xCD\xBB ok\n"),
            "\x1b[93m\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 ok\n");
  EXPECT_EQ(cp437utf8("\x80\xE1\xFF"), "\xC3\x87\xC3\x9F\xC2\xA0");
  EXPECT_EQ(cp437utf8(""), "");
}

// 7Fh and A0h are the neighbours just outside the range and must stay; 80h, 9Bh and 9Fh lie inside
// it. The literal is split before "2J" because the 2 would otherwise be read into the \x9b escape.
TEST(C1Dots, OnlyTheC1RangeChanges) {
  EXPECT_EQ(c1dots("\x1b[93m\x7f\x80\x9b"
                   "2J\x9f\xa0\xc9\xff\n"),
            "\x1b[93m\x7f..2J.\xa0\xc9\xff\n");
}

}  // namespace
