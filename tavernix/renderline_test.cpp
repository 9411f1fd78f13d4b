#include "tavernix/renderline.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host/clock.h"
#include "platform/screen/screen.h"
#include "tavernix/caller_testkit.h"

namespace {

using callertest::fastclock;

enum term { tty, ansi, avatar };

std::string b(const char* s, std::size_t n) { return std::string(s, n); }

class RenderLine : public callertest::callerfixture {
 protected:
  void SetUp() override {
    callerfixture::SetUp();
    platform::screenreset(25);
    // Frozen on 4 Oct 2024 at noon: the date and time codes are fixed.
    fastclock::set(12 * 3600, 0);
    setfield(dorparm.username, "  John Smith ");
    setfield(dorparm.firstname, "John");
    setfield(dorparm.location, "Springfield");
    setfield(dorparm.userpassword, "SECRET");
    setfield(dorparm.dataphone, "555-1234");
    setfield(dorparm.voicephone, "555-9876");
    setfield(dorparm.lastcaller, "Jane Doe");
    dorparm.calls = 42;
    dorparm.timeused = 5;
    dorparm.timeleft = -3;
    dorparm.uploaded = 100000;
    dorparm.downloaded = 7;
    dorparm.netmail = 3;
    dorparm.posted = 9;
    dorparm.lastread = 12;
    dorparm.privlevel = 2;
    dorparm.scrlength = 24;
    dorparm.syscalls = 123456;
    dorparm.doorbaud = 19200;
    dorparm.tavernix.task = 7;
    dorparm.tavernix.bbstype = 2;
    setterm(ansi);
  }
  // Most of these tests render on the test's own thread: nothing to wait for.
  void TearDown() override {
    if (!worker.joinable()) done = true;
    callerfixture::TearDown();
  }
  void setterm(term t) {
    dorparm.tty = t == tty ? -1 : 0;
    dorparm.ansi = t == ansi ? -1 : 0;
    dorparm.avatar = t == avatar ? -1 : 0;
  }
  // What the caller receives for the line.
  std::string modem(std::string_view line) {
    int16_t stop = 0;
    renderline(line, stop);
    return receive(20);
  }
};

TEST_F(RenderLine, CodesGiveTheSameModemTextForEveryTerminal) {
  struct row {
    std::string line, want;
  } rows[] = {
      {"Plain [GRAY] text \x1b[1;31m\xb0\xdb\r\n", "Plain [GRAY] text \x1b[1;31m\xb0\xdb\r\n"},
      {"Hi \x06"
       "A, \x06"
       "a \x06\x02!",
       "Hi John Smith, a John Smith!"},
      {"\x06\x03|\x06"
       "B|\x06U|\x06W|\x06\x06",
       "Springfield|Springfield|Springfield|John|John"},
      {"\x06\x04|\x06\x14", "04 Oct 2024|12:00:00"},
      {"\x06P \x06\x05 \x06"
       "F \x06\x0c \x06\x0f",
       "42 42 5 5 -3"},
      {"\x06R \x06\x17 \x06T \x06\x18", "100000 100000 7 7"},
      {"\x06"
       "D \x06"
       "E \x06L \x06M \x06N \x06O \x06V",
       "555-1234 555-9876 3 9 12 2 24"},
      {"<\x06G\x06Q\x06S\x06Z\x06\x01\x06\x10\x06\x1a\x06\r>", "<>"},
      {"\x06!\x06"
       "a\x06\x7f",
       "!a\x7f"},
      {"\x0b"
       "a \x0b"
       "B \x0bi \x0bJ \x0bj",
       "123456 Jane Doe 12:00:00 04 Oct 2024 04 Oct 2024"},
      {"\x0bO \x0br \x0bW", "-3 19200 7"},
      {"<\x0b"
       "C\x0bq\x0bZ\x0b"
       "d>\x0b!",
       "<>!"},
      {"a\tb", "a        b"},  // tab setting 0
      {"x\x0cy", "x\x0cy"},
      {"\x0f"
       "A\x0f\x06"
       "A",
       "A\x06"
       "A"},  // 0Fh quotes the next byte
      {b("\x19-\x14|\x19=\x00|", 8), "--------------------||"},
      {b("\x19\x06\x03", 3), "\x06\x06\x06"},  // repeated, not interpreted
      {"\x16Z", "Z"},                          // an unknown AVATAR command shows its byte
      // Codes cut off at the very end of the text take nothing from beyond it.
      {"ab\x06", "ab"},
      {"ab\x0b", "ab"},
      {"ab\x0f", "ab"},
      {"ab\x19-", "ab"},
      {"ab\x19", "ab"},
      {"ab\x10", "ab"},
      {"ab\x10L", "ab"},
      {"ab\x16", "ab"},
  };
  for (term t : {tty, ansi, avatar}) {
    setterm(t);
    for (const row& r : rows) EXPECT_EQ(modem(r.line), r.want) << t << " " << r.line;
  }
}

// Runs of ordinary bytes are passed over in words: a code at any place in a
// word, after any ordinary byte (also those below 20h), still acts.
TEST_F(RenderLine, CodesActWhereverTheyFallInARun) {
  const std::string high = "aZ \x1b\x7f\x80\xfe\xff";
  const std::string low = b("\x00\r\n\x1a\x1f\x02\x05\x18", 8);
  for (const std::string& ordinary : {high, high + low}) {
    for (std::size_t before = 0; before < 20; ++before) {
      std::string run;
      for (std::size_t k = 0; k < before; ++k) run += ordinary[(k * 7 + before) % ordinary.size()];
      const std::string tail = ordinary.substr(before % ordinary.size());
      EXPECT_EQ(modem(run + "\x0f\x06" + tail), run + "\x06" + tail) << before;
      EXPECT_EQ(modem(run + "\x19-\x03" + tail + "\x06W"), run + "---" + tail + "John") << before;
    }
  }
}

TEST_F(RenderLine, AvatarCommandsTakeTheCallersForm) {
  const std::string esc = "\x1b";
  struct row {
    std::string line, tty, ansi, avatar;
  } rows[] = {
      {"\x16\x01\x1eX", "X", esc + "[1;33;44mX", "\x16\x01\x1eX"},
      {"\x16\x01\x9e", "", esc + "[1;33;44m", "\x16\x01\x1e"},  // blink dropped
      {b("\x16\x01\x10\x0fY", 5), "Y", esc + "[1;37;40mY", "\x16\x01\x0fY"},
      {b("\x16\x01\x00", 3), "", esc + "[0;37;40m", b("\x16\x01\x00", 3)},
      {"\x16\x02", "", esc + "[5m", "\x16\x02"},
      {"\x16\x03", "", esc + "[1A", "\x16\x03"},
      {"\x16\x04", "\n", esc + "[1B", "\x16\x04"},
      {"\x16\x05", "\b", esc + "[1D", "\x16\x05"},
      {"\x16\x06", " ", esc + "[1C", "\x16\x06"},
      // Blanks for the bytes after the command byte: "cd" and CR LF.
      {"ab\x16\x07"
       "cd\r\n",
       "ab    cd\r\n", "ab" + esc + "[Kcd\r\n",
       "ab\x16\x07"
       "cd\r\n"},
      {"\x16\x08\x05\x0a!", "!", esc + "[5;10f!", "\x16\x08\x05\x0a!"},
      {"ab\x16\x01", "ab", "ab", "ab"},
      {"ab\x16\x01\x10", "ab", "ab", "ab"},
      {"ab\x16\x08\x05", "ab", "ab", "ab"},
  };
  for (const row& r : rows) {
    setterm(tty);
    EXPECT_EQ(modem(r.line), r.tty) << r.line;
    setterm(ansi);
    EXPECT_EQ(modem(r.line), r.ansi) << r.line;
    setterm(avatar);
    EXPECT_EQ(modem(r.line), r.avatar) << r.line;
  }
}

TEST_F(RenderLine, PrivilegeConditionsDropTheRestOfTheLine) {
  struct row {
    int bbstype, privlevel;
    std::string line, want;
  } rows[] = {
      {2, 1, "ab\x10LN rest\r\n", "ab"},  // Maximus Limited below Normal: CR LF gone too
      {2, 2, "ab\x10LN rest\r\n", "ab rest\r\n"},
      {2, 3,
       "\x10"
       "BN+",
       ""},
      {2, 2,
       "\x10"
       "BN+",
       "+"},
      {2, 2, "\x10QN+\x10XN-", "+"},
      {2, -2, "\x10QT+", "+"},
      {2, 9, "\x10QS+\x10QH-", "+"},
      {1, 80, "\x10QN+\x10LH-", "+"},  // Opus: Normal is 80, above Sysop 224
      {1, 79, "\x10LN+", ""},
      {3, 0, "\x10QS+\x10QT+", "++"},  // RemoteAccess: every letter is 0
      {4, 1, "\x10LD+", "+"},
      {2, 5, "\x10Qn+", ""},         // lower case is no letter: value 0
      {2, 2, "\x10ZN+", "\x10ZN+"},  // no condition: both bytes stay
      {2, 2,
       "\x10"
       "FN+",
       "+"},  // at the value: consumed
      {2, 1,
       "\x10"
       "FN+",
       "FN+"},  // below it: shown as text
  };
  for (const row& r : rows) {
    dorparm.tavernix.bbstype = static_cast<int16_t>(r.bbstype);
    dorparm.privlevel = static_cast<int16_t>(r.privlevel);
    EXPECT_EQ(modem(r.line), r.want) << r.bbstype << " " << r.privlevel << " " << r.line;
  }
}

TEST_F(RenderLine, TheLocalScreenGetsItsOwnText) {
  setterm(tty);
  EXPECT_EQ(modem("a\tb\x06"
                  "C\x16\x01\x1e"
                  "X\r\n"),
            "a        bSECRETX\r\n");
  // The screen: a real TAB, dots for the password, the colour in ANSI form.
  EXPECT_EQ(platform::screenrowtext(1).substr(0, 17), "a       b......X ");
  EXPECT_EQ(platform::screencell(1, 16).attr, 0x1E);
  EXPECT_EQ(platform::screencell(1, 9).attr, 0x07);
}

TEST_F(RenderLine, ClearScreenActsAtOnceEvenWithTheDisplayOff) {
  platform::consoleout("old line one\r\nold line two\r\n");
  EXPECT_EQ(modem("ab\x0c"
                  "cd\r\n"),
            "ab\x0c"
            "cd\r\n");
  // Cleared first, then the line's text: the text before the code shows too.
  EXPECT_EQ(platform::screenrowtext(1).substr(0, 6), "abcd  ");
  EXPECT_EQ(platform::screenrowtext(2).substr(0, 8), std::string(8, ' '));

  platform::consoleout("more");
  dorparm.tavernix.snoop = 0;
  modem("\x0cxy");
  EXPECT_EQ(platform::screenrowtext(1), std::string(80, ' '));
}

TEST_F(RenderLine, StopFlagIsClearedAndSetOnlyByQuit) {
  int16_t stop = 5;
  renderline("abc", stop);
  EXPECT_EQ(stop, 0);
  renderline(
      "ab\x0fQ"
      "cd\r\n",
      stop);
  EXPECT_EQ(stop, -1);
  EXPECT_EQ(receive(20), "abcab");
  EXPECT_EQ(fieldtrim(dorparm.area), "Sending to Modem");
}

TEST_F(RenderLine, LongLinesPassWhole) {
  std::string line;
  for (int i = 0; i < 40000; ++i) line += "0123456789"[i % 10];
  line += "\x19*\xff\r\n";
  std::string want = line.substr(0, 40000) + std::string(255, '*') + "\r\n";
  start([&] {
    int16_t stop = 0;
    renderline(line, stop);
  });
  std::string got;
  while (got.size() < want.size()) {
    const std::string more = receive(500);
    if (more.empty()) break;
    got += more;
  }
  finish();
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want);
}

TEST_F(RenderLine, PauseWaitsForEnterFromTheCaller) {
  std::string got;
  start([&] {
    int16_t stop = 0;
    renderline("one\x01two\x01\r\n", stop);
  });
  const std::string prompt = "\r\nPress ENTER to continue";
  EXPECT_EQ(receive(200), prompt);
  send("x");  // not Enter: the prompt again
  EXPECT_EQ(receive(200), prompt);
  send("\r\n");  // one Enter: its LF does not answer the second pause
  EXPECT_EQ(receive(200), prompt);
  send("\n");  // a bare LF is Enter
  finish();
  EXPECT_FALSE(ended);
  // The line's text comes after the pause.
  EXPECT_EQ(receive(50), "onetwo\r\n");
}

TEST_F(RenderLine, CarrierLossDuringThePauseIsFatal) {
  start([&] {
    int16_t stop = 0;
    renderline("\x01", stop);
  });
  receive(200);
  hangup();
  finish();
  EXPECT_TRUE(ended);
  EXPECT_EQ(dorparm.fatalcode, 2);
  EXPECT_TRUE(callertest::hostexists(scratch / "txexit7.$$2"));
}

TEST_F(RenderLine, SilentCallerAtThePauseIsTimedOut) {
  dorparm.tavernix.timeout = 5;
  fastclock::set(12 * 3600, 20);
  start([&] {
    int16_t stop = 0;
    renderline("\x01", stop);
  });
  finish();
  EXPECT_TRUE(ended);
  EXPECT_EQ(dorparm.fatalcode, 4);
  EXPECT_EQ(fieldtrim(dorparm.fatalmsg), "John Smith Inactivity TimeOut");
}

TEST_F(RenderLine, OneSecondPauses) {
  fastclock::set(12 * 3600, 8);
  for (const std::string line : {"a\x17"
                                 "b",
                                 "a\x06\x07"
                                 "b"}) {
    const double before = platform::clocktimer();
    EXPECT_EQ(modem(line), "ab");
    const double took = platform::clocktimer() - before;
    EXPECT_GE(took, 1.0);
    EXPECT_LT(took, 3.0);
  }
  // A clock that stands still (faketime) cannot hold the pause for ever.
  fastclock::set(12 * 3600, 0);
  EXPECT_EQ(modem("c\x17"
                  "d"),
            "cd");
}

TEST(AttrToAnsi, PcAttributesMapToAnsiColours) {
  const int fg[16] = {37, 34, 32, 36, 31, 35, 33, 37, 30, 34, 32, 36, 31, 35, 33, 37};
  const int bg[8] = {40, 44, 42, 46, 41, 45, 43, 47};
  for (int a = 0; a < 256; ++a) {
    const ansicolour c = attrtoansi(a);
    EXPECT_EQ(c.intensity, (a & 0x0F) >= 8 ? 1 : 0) << a;
    EXPECT_EQ(c.foreground, fg[a & 0x0F]) << a;
    EXPECT_EQ(c.background, bg[(a >> 4) & 7]) << a;
    EXPECT_EQ(c.attribute, a & 0x7F) << a;
  }
}

}  // namespace
