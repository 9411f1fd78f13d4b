// The harness itself: descriptor hand-over, capture, environment, time limit.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/e2e_support.h"

namespace {

TEST(E2eSupport, HandsTheCallerOverAndCapturesOutput) {
  e2e::scratchdir dir;
  e2e::socketcaller caller(3);
  e2e::runoptions opt;
  opt.cwd = dir.path();
  opt.ini = "[ports]\n0 = socket 3\n";
  opt.input = "typed";
  opt.caller = &caller;
  // The shell finds the caller's socket on descriptor 3; cat ends only at end of input, so the
  // child's input has to be closed after "typed" or the wait would not end normally.
  opt.args = {"-c", "printf 'to caller' >&3; cat; printf \"$TAVERNIX_INI\" >&2; pwd >out.txt"};
  e2e::child c("/bin/sh", opt);
  EXPECT_EQ(caller.receive(), "to caller");
  e2e::runresult r = c.wait();
  EXPECT_TRUE(e2e::endednormally(r));
  EXPECT_EQ(r.out, "typed");
  EXPECT_NE(r.err.find("/tavernix.ini"), std::string::npos) << r.err;
  EXPECT_EQ(e2e::readfile(dir.file("out.txt")), dir.path() + "\n");
}

TEST(E2eSupport, KillsAHangAndReportsIt) {
  e2e::runoptions opt;
  opt.cwd = "/";
  opt.args = {"-c", "sleep 30"};
  opt.timeoutms = 200;
  e2e::runresult r;
  // The macro catches the failure that run raises and demands exactly one, with this text; r is
  // still assigned, so its fields can be checked below.
  EXPECT_NONFATAL_FAILURE(r = e2e::run("/bin/sh", opt), "did not end in time");
  EXPECT_TRUE(r.timedout);
  EXPECT_FALSE(e2e::endednormally(r));
}

TEST(E2eSupport, ImagesPokeLittleEndianAndPadWithBlanks) {
  e2e::image im(8);
  im.i16(0, -2).text(2, 4, "ab").raw(6, std::string("\x01\x02", 2));
  // In 16 bits -2 is FFFE, so FE comes first. The literal is split because "\xFFab" would be read
  // as one hex escape.
  EXPECT_EQ(im.str(), std::string("\xFE\xFF"
                                  "ab  \x01\x02",
                                  8));
  EXPECT_EQ(im.geti16(0), -2);
  std::vector<uint8_t> want(e2e::exitrec::length, 0), got = want;
  got[e2e::exitrec::menufile] = 'x';
  got[e2e::exitrec::tavernix + e2e::prm::task] = 1;
  std::string nul59;
  for (int i = 0; i < 59; ++i) nul59 += "\\x00";
  // Differences come in order of offset, 690 before 1059, though menufile was changed first.
  EXPECT_EQ(e2e::exitdiff(want, got),
            "tavernix.task @690: want '\\x00\\x00' got '\\x01\\x00'\n"
            "menufile @1059: want '\\x00" +
                nul59 + "' got 'x" + nul59 + "'\n");
}

}  // namespace
