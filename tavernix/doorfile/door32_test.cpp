/*
 * Checks the eleven lines of DOOR32.SYS for callers on a socket, on standard input and output, and
 * at the local keyboard. The port backend comes from the process-wide settings, which portis
 * replaces before the writer looks them up, while the caller's data comes from the fixture's dp.
 */
#include "platform/host/settings.h"
#include "tavernix/doorfile/dropfile_testkit.h"

namespace {

using dropkit::crlf;

class Door32Test : public dropkit::DropFileTest {
 protected:
  // Settings outlive a test object, so they are reset here; otherwise a port set by one test would
  // still apply in the next.
  void TearDown() override {
    platform::resetsettings();
    DropFileTest::TearDown();
  }
  // The caller's port 1 on this [ports] backend.
  static void portis(const std::string& line) {
    platform::setsettingsfortest(platform::parsesettings("[ports]\n1 = " + line + "\n", "t"));
  }
};

TEST_F(Door32Test, SocketCallerByteForByte) {
  portis("socket 7");
  writedoor32(dp);
  EXPECT_EQ(drop("DOOR32.SYS"), crlf({"2", "7", "2400", "Tavernix 1.00", "1", "JOHN DOE", "JOHN",
                                      "4", "30", "1", "3"}));
  EXPECT_EQ(loglines(), std::vector<std::string>{"Written DOORS\\DOOR32.SYS"});
}

TEST_F(Door32Test, StdioCallerByteForByte) {
  dp.ansi = 0;
  // Avatar is tested before ANSI, so emulation is 2 even with ansi at 0.
  dp.avatar = -1;
  writedoor32(dp);  // no [ports] line: standard input and output
  EXPECT_EQ(drop("DOOR32.SYS"), crlf({"1", "0", "2400", "Tavernix 1.00", "1", "JOHN DOE", "JOHN",
                                      "4", "30", "2", "3"}));
}

TEST_F(Door32Test, LocalCallerByteForByte) {
  portis("socket 7");  // not used: the session is local
  makelocal(dp);
  dp.ansi = 0;
  dp.tty = -1;
  dp.tavernix.task = 12;
  dp.privlevel = -2;
  dp.timeleft = 600;
  writedoor32(dp);
  EXPECT_EQ(drop("DOOR32.SYS"), crlf({"0", "0", "0", "Tavernix 1.00", "1", "JOHN DOE", "JOHN", "-2",
                                      "600", "0", "12"}));
}

// Lines whose descriptor closes with the program tell the door "standard I/O".
TEST_F(Door32Test, SerialAndListenLinesAreStandardIo) {
  // The last entry carries an extra word after the descriptor, and 9 must still come through as
  // the handle.
  for (const char* line : {"serial /dev/ttyS1", "listen 2323", "stdio", "socket 9 raw"}) {
    SCOPED_TRACE(line);
    portis(line);
    writedoor32(dp);
    const auto lines = droplines("DOOR32.SYS");
    ASSERT_EQ(lines.size(), 11u);
    const bool socket = std::string(line).rfind("socket", 0) == 0;
    EXPECT_EQ(lines[0], socket ? "2" : "1");
    EXPECT_EQ(lines[1], socket ? "9" : "0");
  }
}

}  // namespace
