#include "tavernix/lineinput.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen/screen.h"
#include "tavernix/caller_testkit.h"

namespace {

using callertest::fastclock;

// A sysop watches the screen from elsewhere: the idle counter is drawn each
// second, so the wait wakes each second (and reads the test clock).
struct sysopwatching {
  sysopwatching() { platform::screenwatch(true); }
  ~sysopwatching() { platform::screenwatch(false); }
  sysopwatching(const sysopwatching&) = delete;
  sysopwatching& operator=(const sysopwatching&) = delete;
};

class LineInput : public callertest::callerfixture {
 protected:
  void SetUp() override {
    callerfixture::SetUp();
    dorparm.ansi = -1;
    platform::screenclear();  // what earlier tests left must not scroll the counter away
  }
  std::string result;
  void read(int16_t masked) {
    start([this, masked] { result = lineinput(masked); });
  }
};

TEST_F(LineInput, CallerTypingIsEchoedFilteredAndBackspaced) {
  struct row {
    std::string typed;
    int16_t masked;
    std::string result, echo;
  } rows[] = {
      {"\r", 0, "\r", "\r"},              // Enter alone
      {"A\bB\r", 0, "B\r", "A\b \bB\r"},  // BS takes the A back on both sides
      {"\b\bX\r", 0, "X\r", "X\r"},       // BS on an empty line does nothing
      {"a b\r", 0, "ab\r", "a b\r"},      // a blank is echoed, not kept
      {"x\x7f\x7f"
       "a\r",
       0, "a\r", "x\b \ba\r"},                                            // DEL is Backspace too
      {"b\n", 0, "b\r", "b\r"},                                           // a bare LF is Enter
      {std::string("x\0\x07\x1b\x01\x80\xff~\r", 9), 0, "x~\r", "x~\r"},  // dropped quietly
      {"pw\bq\r", -1, "pq\r", "..\b \b.."},  // masked: every accepted byte is a dot
  };
  for (const row& r : rows) {
    read(r.masked);
    send(r.typed);
    finish();
    EXPECT_EQ(result, r.result) << r.typed;
    EXPECT_EQ(receive(100), r.echo) << r.typed;
    EXPECT_FALSE(ended);
  }
}

TEST_F(LineInput, CrLfAndCrNulEndOneLineOnly) {
  // The LF of a pair arriving after its line ended must not end the next one.
  const std::string typed[] = {"a\r", "\nb\r", std::string("\0c\r\n", 4), "\n", "\r"};
  const std::string want[] = {"a\r", "b\r", "c\r", "\r", "\r"};
  for (int i = 0; i < 5; ++i) {
    read(0);
    send(typed[i]);
    finish();
    EXPECT_EQ(result, want[i]) << i;
  }
  EXPECT_FALSE(ended);
}

TEST_F(LineInput, FloodWithoutEnterStaysBounded) {
  read(0);
  send(std::string(5000, 'x') + "\r");
  finish();
  ASSERT_FALSE(ended);
  EXPECT_EQ(result, std::string(255, 'x') + "\r");
  EXPECT_EQ(receive(100), std::string(255, 'x') + "\r");  // the rest is not echoed either
}

TEST_F(LineInput, CarrierLossEndsWithFatalTwo) {
  read(0);
  send("ab");
  hangup();
  finish();
  EXPECT_TRUE(ended);
  EXPECT_EQ(dorparm.fatalcode, 2);
  EXPECT_EQ(fieldtrim(dorparm.fatalmsg), "Carrier lost");
  EXPECT_TRUE(callertest::hostexists(scratch / "txexit1.$$2"));
}

TEST_F(LineInput, IdleCallerIsRemindedOnceThenTimedOut) {
  dorparm.tavernix.reminder = 3;
  dorparm.tavernix.timeout = 6;
  dorparm.tavernix.snoop = 0;  // the counter is drawn whatever the display switch says
  const sysopwatching sysop;
  fastclock::set(12 * 3600 + 0.25, 5);
  read(0);
  finish();
  EXPECT_TRUE(ended);
  EXPECT_EQ(receive(100), "Wakey Wakey! Wake Up!\a\aInactivity TimeOut\a");
  EXPECT_EQ(dorparm.fatalcode, 4);
  EXPECT_EQ(fieldtrim(dorparm.fatalmsg), "John Smith Inactivity TimeOut");
  EXPECT_TRUE(callertest::hostexists(scratch / "txexit1.$$4"));
  // The idle counter: bright white on grey at row 25 column 77, the last
  // whole second before the end (the pass past 6 s ends instead).
  EXPECT_EQ(platform::screenrowtext(25).substr(76, 3), " 5 ");
  for (int col = 77; col <= 79; ++col) EXPECT_EQ(platform::screencell(25, col).attr, 0x7F);
}

// Just after a key in the second half of a second the idle start rounds up
// past the clock: the counter shows 0, never -1.
TEST_F(LineInput, TheIdleCounterNeverShowsMinusOne) {
  dorparm.tavernix.snoop = 0;
  const sysopwatching sysop;
  fastclock::set(12 * 3600 + 0.6, 1, 0.3);  // stopped before the next whole second
  read(0);
  finish();
  EXPECT_EQ(platform::screenrowtext(25).substr(76, 3), " 0 ");
}

TEST_F(LineInput, TypingRestartsTheIdlePeriod) {
  dorparm.tavernix.reminder = 2;
  dorparm.tavernix.timeout = 3;
  fastclock::set(12 * 3600, 4);
  read(0);
  for (int i = 0; i < 6; ++i) {  // a key every 0.4 test seconds... for 2.4 s, then Enter
    send("k");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  send("\r");
  finish();
  EXPECT_FALSE(ended);
  EXPECT_EQ(result, "kkkkkk\r");
  EXPECT_EQ(receive(100), "kkkkkk\r");
}

TEST_F(LineInput, IdleAcrossMidnightNeverRemindsNorTimesOut) {
  dorparm.tavernix.reminder = 2;
  dorparm.tavernix.timeout = 3;
  const sysopwatching sysop;        // nothing else is due: the clock's stop is seen
  fastclock::set(86400 - 1, 5, 8);  // one second before midnight, stopped after 8 s
  read(0);
  finish();
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(ended);
  EXPECT_EQ(receive(100), "");
}

}  // namespace
