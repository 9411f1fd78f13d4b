// The records as text and back: exact round trips for every byte value, the
// text's form (NUL versus blank, quoting, named types), defaults for missing
// keys, and each kind of bad line named by its number.
#include "tavercfg/configtext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/gamrecord.h"
#include "common/prmrecord.h"

namespace {

// The record as the file would hold it. The string gets its full kPrmLength before store is
// called, because store writes through a bare pointer and cannot lengthen it.
std::string prmbytes(const prmrecord& r) {
  std::string b(kPrmLength, '\0');
  r.store(reinterpret_cast<uint8_t*>(b.data()));
  return b;
}

// Each record is stored in a zeroed buffer of its own and appended in list order. An empty list
// gives an empty string, which is a games file without records.
std::string gambytes(const std::vector<gamrecord>& doors) {
  std::string b;
  for (const gamrecord& g : doors) {
    std::string one(kGamLength, '\0');
    g.store(reinterpret_cast<uint8_t*>(one.data()));
    b += one;
  }
  return b;
}

// Export, then import: the bytes must come back unchanged.
void roundtrip(const std::string& name, const std::string& bytes) {
  // A failed ASSERT leaves this helper only, not the test that called it, so a loop of cases in
  // the caller goes on with its next case.
  std::string text, back, error;
  ASSERT_TRUE(configtext(name, bytes, text, error)) << error;
  for (char c : text)
    ASSERT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7E)) << "not plain ASCII:\n" << text;
  ASSERT_TRUE(configbytes(name, text, back, error)) << error << "\n" << text;
  // The lengths are compared first so that back[i] below stays within the string. The loop then
  // goes byte by byte so that a failure gives the offset.
  ASSERT_EQ(back.size(), bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i)
    ASSERT_EQ(back[i], bytes[i]) << "byte " << i << " after\n" << text;
}

// Every text field gets the next run of byte values (0 to 255 and round
// again), every number a value at the edge of its range; the codes of the
// editor's lists take 0, which each list holds.
struct everybyte {
  // The next byte value to hand out. It runs on from field to field and from record to record as
  // long as the same object is used: a 60-byte field that starts at 0 takes 0 to 59, and the next
  // field starts at 60.
  int next = 0;
  // Whether the next number takes its type's minimum or its maximum. Codes flip it too, although
  // they are set to 0: a number, a code and a number in a row become minimum, 0, minimum.
  bool low = true;
  // True for the fields that import restricts to listed values. The extremes would be refused
  // there and the round trip would fail for a reason that has nothing to do with number ranges.
  static bool code(const char* name) {
    for (const char* c :
         {"bbstype", "comport", "helplevel", "locked", "snoop", "active", "doortype"})
      if (std::strcmp(name, c) == 0) return true;
    return false;
  }
  // The overloads are chosen by the field's type, so one object can visit a whole record. The code
  // test comes before the choice of extreme, and the unnamed second argument is not used.
  void operator()(const char* name, std::size_t, int16_t& v) {
    v = code(name) ? 0 : low ? INT16_MIN : INT16_MAX;
    low = !low;
  }
  void operator()(const char* name, std::size_t, int32_t& v) {
    v = code(name) ? 0 : low ? INT32_MIN : INT32_MAX;
    low = !low;
  }
  // Takes a text field of any width. The cast keeps the bit pattern, so values from 128 up are
  // stored as those bytes even where char is signed.
  template <std::size_t N>
  void operator()(const char*, std::size_t, textfield<N>& f) {
    for (char& c : f) c = static_cast<char>(next++ % 256);
  }
};

TEST(ConfigText, EveryByteValueAndNumberRangeComesBack) {
  prmrecord r;
  everybyte fill;
  prmfields(r, fill);
  // Guards the test itself: with fewer than 256 text bytes in the record, some byte values would
  // go untried and the round trip would still pass.
  ASSERT_GE(fill.next, 256);
  roundtrip("any.prm", prmbytes(r));

  // The same fill object is used again, so the byte values and extremes carry on through the three
  // records instead of starting over in each.
  std::vector<gamrecord> doors(3);
  for (gamrecord& g : doors) gamfields(g, fill);
  roundtrip("any.gam", gambytes(doors));
}

TEST(ConfigText, AwkwardTextsComeBackAndReadAsWritten) {
  struct {
    // A value of exactly 60 bytes is copied raw. The "nul padded" case relies on this: 12 bytes
    // plus 48 NULs make 60, so its NUL tail is kept and not turned into blanks.
    std::string field;  // all 60 bytes are this, blank-padded, unless exactly 60
    // Null where only the round trip is checked.
    const char* line;   // the exported line
  } cases[] = {
      {std::string(60, '\0'), "bbsname   ="},
      {std::string(60, ' '), "bbsname   = \"\""},
      {"c:\\opus\\", "bbsname   = c:\\opus\\"},
      {"  lead", "bbsname   = \"  lead\""},
      {"\"quoted\" \\ end", "bbsname   = \"\\\"quoted\\\" \\\\ end\""},
      {"; not a comment", "bbsname   = \"; not a comment\""},
      {"# nor this", "bbsname   = \"# nor this\""},
      {"in ; the middle", "bbsname   = in ; the middle"},
      {std::string("a\0b", 3), "bbsname   = \"a\\x00b\""},
      {std::string("nul padded\0\0", 12) + std::string(48, '\0'), nullptr},
      {"trailing\t", "bbsname   = \"trailing\\x09\""},
      {"\xC9\xCD\xBB box", "bbsname   = \"\\xC9\\xCD\\xBB box\""},
      {std::string(60, 'x'), nullptr},
  };
  for (const auto& c : cases) {
    // Names the case when an assertion inside roundtrip fails. The null test is needed because a
    // string cannot be made from a null pointer.
    SCOPED_TRACE(c.line ? c.line : c.field);
    prmrecord r = defaultprm();
    if (c.field.size() == 60)
      std::memcpy(r.bbsname.data(), c.field.data(), 60);
    else
      setfield(r.bbsname, c.field);
    roundtrip("node.prm", prmbytes(r));
    std::string text, error;
    ASSERT_TRUE(configtext("node.prm", prmbytes(r), text, error));
    if (c.line) {
      // The line is searched for with its newlines on both sides, so that it must match whole.
      // Without the closing one, the NUL case "bbsname   =" would be found at the start of every
      // other bbsname line.
      EXPECT_NE(text.find(std::string("\n") + c.line + "\n"), std::string::npos) << text;
    }
  }
}

TEST(ConfigText, ExportNamesFieldsAndTypes) {
  std::string text, error;
  ASSERT_TRUE(configtext("tavernix.prm", prmbytes(defaultprm()), text, error));
  // Comparing the whole text fixes the key order, the notes after the codes and the padding of
  // keys to the longest, nine characters. The bare "debugfile =" shows that a new record leaves
  // that field as NUL bytes.
  EXPECT_EQ(text,
            "; Tavernix parameter file (tavercfg --import makes it from this text)\n"
            "[prm]\n"
            "version   = 2\n"
            "bbstype   = 1  ; Opus 1.1x\n"
            "bbsname   = My Fantastic BBS\n"
            "sysopname = Check your Driver's Licence\n"
            "comport   = 0\n"
            "logfile   = c:\\opus\\tavrnx.log\n"
            "syspath   = c:\\opus\\\n"
            "ansifile  = c:\\opus\\misc\\tavernix.gbs\n"
            "asciifile = c:\\opus\\misc\\tavernix.bbs\n"
            "gamefile  = c:\\opus\\tavernix.gam\n"
            "prompt    = Your Selection ?\n"
            "helplevel = -1\n"
            "task      = 1\n"
            "locked    = 0\n"
            "snoop     = -1\n"
            "debugfile =\n"
            "mintime   = 10\n"
            "reminder  = 60\n"
            "timeout   = 120\n");

  // One door with the default type 0, one with a listed type and one with a type outside the list.
  // Export writes 99 with a note, although import accepts only 0 to 18, so such a file can be read
  // as text but not made from it.
  gamrecord a = newgame(), b = newgame();
  b.doortype = 16;
  gamrecord c = newgame();
  c.doortype = 99;
  ASSERT_TRUE(configtext("x.gam", gambytes({a, b, c}), text, error));
  // Finding the text at position 0 with rfind is a test for how the string starts.
  EXPECT_EQ(text.rfind("; Tavernix games file", 0), 0u) << text;
  EXPECT_NE(text.find("\n\n[door]\nname     = New Game\nactive   = -1\n"), std::string::npos);
  EXPECT_NE(text.find("\ndoortype = 0  ; Return to BBS!\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\ndoortype = 16  ; Generic Door.Sys\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\ndoortype = 99  ; no such door type\n"), std::string::npos) << text;
  // Password and path tell the two empty forms apart in a new game: never assigned gives nothing
  // after the sign, blank gives a pair of quotes.
  EXPECT_NE(text.find("\npassword =\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\npath     = \"\"\n"), std::string::npos) << text;

  // Type 0 is within the range that import accepts, yet it names no BBS, so it is exported with a
  // note of its own.
  prmrecord odd = defaultprm();
  odd.bbstype = 0;
  ASSERT_TRUE(configtext("odd.prm", prmbytes(odd), text, error));
  EXPECT_NE(text.find("\nbbstype   = 0  ; no such BBS type: no caller file is read\n"),
            std::string::npos);
}

TEST(ConfigText, MissingKeysTakeTheNewRecordsValues) {
  std::string bytes, error;
  ASSERT_TRUE(configbytes("n.prm",
                          "; a node\r\n"
                          "[ PRM ]  ; any case\r\n"
                          "  BBSName = Lakeside  \r\n"
                          "task = 3   ; node three\r\n"
                          "prompt = \"Pick: \"  # kept blank\r\n"
                          "logfile =\r\n",
                          bytes, error))
      << error;
  // The expected record starts from the defaults and changes only the keys in the text, so
  // comparing all bytes also checks every key left out.
  prmrecord want = defaultprm();
  setfield(want.bbsname, "Lakeside");
  want.task = 3;
  setfield(want.prompt, "Pick: ");
  // Filled by hand because setfield with an empty text would give blanks, and a key with nothing
  // after it means NUL bytes.
  want.logfile.fill('\0');
  EXPECT_EQ(bytes, prmbytes(want));

  // The second section has no keys and still makes a record, equal to newgame(). The third sets
  // option to blanks by its empty quotes.
  ASSERT_TRUE(
      configbytes("n.gam", "[door]\nname = Chess\n[door]\n[door]\noption = \"\"\n", bytes, error))
      << error;
  gamrecord chess = newgame(), blank = newgame();
  setfield(chess.name, "Chess");
  setfield(blank.option, "");
  EXPECT_EQ(bytes, gambytes({chess, newgame(), blank}));
  EXPECT_EQ(newgame().password, textfield<10>{});  // never assigned

  // A byte-order mark, as editors on other systems write one; the listed codes.
  ASSERT_TRUE(configbytes("n.prm",
                          "\xEF\xBB\xBF[prm]\nbbstype = 7\ncomport = 255\nlocked = 38400\n"
                          "snoop = 0\nhelplevel = 0\n",
                          bytes, error))
      << error;
  // Back to the defaults, since the keys set by the first text are not in this one.
  want = defaultprm();
  want.bbstype = 7;
  want.comport = 255;
  // More than a signed 16-bit number can hold, so this also checks that the field is read at its
  // wider range.
  want.locked = 38400;
  want.snoop = 0;
  want.helplevel = 0;
  EXPECT_EQ(bytes, prmbytes(want));

  // No section: an empty games file, unless the name says parameter file.
  ASSERT_TRUE(configbytes("n.gam", "; nothing\n", bytes, error)) << error;
  // The string still held the parameter record from the step before, so an empty result shows that
  // success replaces the old contents.
  EXPECT_EQ(bytes, "");
  EXPECT_FALSE(configbytes("n.prm", "", bytes, error));
  EXPECT_NE(error.find("needs a [prm] section"), std::string::npos) << error;
}

TEST(ConfigText, BadLinesAreNamedAndGiveNoBytes) {
  struct {
    // The name matters as well as the text: .prm and .gam demand their own kind, while "x" accepts
    // either, which lets the section-order errors be reached.
    const char* name;
    const char* text;
    const char* error;
  } cases[] = {
      {"n.prm", "[prm]\ntask = 1\nbbstype = two\n",
       "line 3: bbstype: \"two\" is not a whole number"},
      {"n.prm", "[prm]\ntask = 1.5\n", "line 2: task: \"1.5\" is not a whole number"},
      {"n.prm", "[prm]\ntask =\n", "line 2: task: a number is needed"},
      {"n.prm", "[prm]\ntask = 40000\n", "line 2: task: 40000 is outside -32768..32767"},
      {"n.prm", "[prm]\nlocked = -99999999999999\n", "line 2: locked: -99999999999999 is outside"},
      {"n.gam", "[door]\n\nname = 1234567890123456789012345678901\n",
       "line 3: name: 31 characters do not fit in 30"},
      {"n.gam", "[door]\noption = \"\\x01\\x02\\x03\\x04\"\n",
       "line 2: option: 4 characters do not fit in 3"},
      {"n.prm", "[prm]\ncolour = blue\n", "line 2: unknown key colour in [prm]"},
      {"n.gam", "[door]\nbbstype = 1\n", "line 2: unknown key bbstype in [door]"},
      {"n.prm", "; x\n[params]\n", "line 2: unknown section [params]"},
      {"n.prm", "task = 1\n[prm]\n", "line 1: task is outside a section"},
      {"n.prm", "[prm]\ntask = 1\nTASK = 2\n", "line 3: TASK given twice (first on line 2)"},
      {"n.prm", "[prm]\nbbsname = \"open\n", "line 2: bbsname: the quote is not closed"},
      {"n.prm", "[prm]\nbbsname = \"\\n\"\n", "line 2: bbsname: unknown escape"},
      {"n.prm", "[prm]\nbbsname = \"\\x4\"\n", "line 2: bbsname: unknown escape"},
      {"n.prm", "[prm]\nbbsname = \"a\" b\n", "line 2: bbsname: text after the closing quote"},
      {"n.prm", "[prm]\nbbsname = Caf\xC3\xA9\n", "line 2: bbsname: byte C3h is not plain ASCII"},
      {"n.prm", "[prm]\nbbsname = \"a\tb\"\n", "line 2: bbsname: a byte that is not plain"},
      {"n.prm", "[prm]\njust words\n", "line 2: a line is key = value"},
      {"n.prm", "; x\n\n[door\n", "line 3: `[door` has no closing `]`"},
      {"n.prm", "[prm] x\n", "line 1: `[prm] x` has text after its `]`"},
      {"n.prm", "[prm]\nbbsname = \"\\\n", "line 2: bbsname: the quote is not closed"},
      {"n.prm", "[prm]\nbbsname = \"ab\\", "line 2: bbsname: the quote is not closed"},
      {"n.prm", "[prm]\nbbsname = \"\\x4", "line 2: bbsname: unknown escape"},
      // Codes no list of the editor offers.
      {"n.gam", "[door]\ndoortype = 42\n",
       "line 2: doortype: 42 is none of the values allowed: 0..18"},
      {"n.gam", "[door]\nactive = 1\n", "line 2: active: 1 is none of the values allowed: -1, 0"},
      {"n.prm", "[prm]\nbbstype = 9\n", "line 2: bbstype: 9 is none of the values allowed: 0..8"},
      {"n.prm", "[prm]\nbbstype = -1\n", "line 2: bbstype: -1 is none"},
      {"n.prm", "[prm]\nhelplevel = 7\n",
       "line 2: helplevel: 7 is none of the values allowed: -1, 0"},
      {"n.prm", "[prm]\nsnoop = 5\n", "line 2: snoop: 5 is none of the values allowed: -1, 0"},
      {"n.prm", "[prm]\nlocked = 12345\n",
       "line 2: locked: 12345 is none of the values allowed: 0, 300, 1200, 2400, 4800, 9600, "
       "19200, 38400"},
      {"n.prm", "[prm]\ncomport = 300\n",
       "line 2: comport: 300 is none of the values allowed: 0..255"},
      {"x", "[prm]\n[prm]\n", "line 2: a second [prm] section (first on line 1)"},
      {"x", "[prm]\n[door]\n", "line 2: [door] after [prm]"},
      {"x", "[door]\n[prm]\n", "line 2: [prm] after [door]"},
      {"n.gam", "\n[prm]\n", "line 2: n.gam is a games file"},
      {"n.prm", "[door]\n", "n.prm is a parameter file"},
  };
  for (const auto& c : cases) {
    // A marker value that shows whether a failed import changed the caller's string.
    std::string bytes = "untouched", error;
    EXPECT_FALSE(configbytes(c.name, c.text, bytes, error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    EXPECT_EQ(bytes, "untouched");
  }
}

TEST(ConfigText, FileKindFollowsTheNameThenTheSize) {
  // The sizes are 564 and 2 x 293 = 586 bytes. As 564 is not a multiple of 293, a parameter record
  // can never be taken for whole games records by its size.
  const std::string prm = prmbytes(defaultprm()), two = gambytes({newgame(), newgame()});
  struct {
    const char* name;
    std::string bytes;
    const char* starts;  // the text's first line, or the error
  } cases[] = {
      {"NODE.PRM", prm, "; Tavernix parameter"},
      {"node.cfg", prm, "; Tavernix parameter"},
      {"node.cfg", two, "; Tavernix games"},
      {"node.cfg", "", "; Tavernix games"},
      {"node.gam", "", "; Tavernix games"},
      {"node.prm", two, "node.prm: a parameter file is one record of 564 bytes, not 586 bytes"},
      {"node.prm", "", "node.prm: a parameter file is one record of 564 bytes, not 0 bytes"},
      {"node.gam", prm, "node.gam: a games file is whole records of 293 bytes, not 564 bytes"},
      {"node.gam", two + "x", "node.gam: a games file is whole records"},
      {"node.cfg", std::string(100, 'x'), "node.cfg: 100 bytes is neither"},
  };
  for (const auto& c : cases) {
    std::string text, error;
    const bool ok = configtext(c.name, c.bytes, text, error);
    // There is no separate check of the result: a wrong success or failure picks the other string,
    // which does not start as expected.
    EXPECT_EQ((ok ? text : error).rfind(c.starts, 0), 0u) << c.name << ": " << text << error;
  }
  // This name gives no kind, so export goes by the size and import by the sections. No bytes count
  // as zero games records and must come back as none.
  roundtrip("node.cfg", "");
  roundtrip("node.cfg", two);
}

}  // namespace
