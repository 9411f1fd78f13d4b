#include "platform/watch/watchproto.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The cursor sits on the last cell, the far end of its range. Cell 10 holds a newline as its
// character and cell 245 one as its attribute, so a reader that looks for line ends inside the
// cells would fail.
watchframe screenof(int rows) {
  watchframe f;
  f.rows = rows;
  f.row = rows - 1;
  f.col = 79;
  f.shape = cursorshape::insert;
  for (int i = 0; i < rows * 80; ++i)
    f.cells.push_back(cell{static_cast<uint8_t>(i % 256), static_cast<uint8_t>(255 - i % 256)});
  return f;
}

// A frame (every byte value in its cells, newlines included) and the end
// that follows it come out whole however the stream is cut.
TEST(watchproto, framesandendsurvivethestreambeingcut) {
  const watchframe sent = screenof(25);
  const std::string stream = encodeframe(sent) + "end txexit1.$$9 Sysop turfed user..\n";
  // 4001 is one more than the 4000 bytes of cells, so with the header line in front the first
  // piece still stops short of the frame's end.
  for (std::size_t cut : {std::size_t{1}, std::size_t{7}, std::size_t{4001}, stream.size()}) {
    SCOPED_TRACE(cut);
    std::string buf;
    std::vector<watchmessage> got;
    for (std::size_t at = 0; at < stream.size(); at += cut) {
      buf += stream.substr(at, cut);
      watchmessage m;
      while (nextmessage(buf, m)) got.push_back(m);
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].what, watchmessage::frame);
    EXPECT_EQ(got[0].screen.rows, 25);
    EXPECT_EQ(got[0].screen.row, 24);
    EXPECT_EQ(got[0].screen.col, 79);
    EXPECT_EQ(got[0].screen.shape, cursorshape::insert);
    // Comparing the encodings checks every cell along with the header fields.
    EXPECT_EQ(encodeframe(got[0].screen), encodeframe(sent));
    EXPECT_EQ(got[1].what, watchmessage::end);
    EXPECT_EQ(got[1].text, "txexit1.$$9 Sysop turfed user..");
    EXPECT_TRUE(buf.empty());
  }
}

// No cells follow these headers, so each must be found bad from its line alone. The limits show in
// the values just past them: 51 rows, row 25 of 25, column 80.
TEST(watchproto, malformedframesarebad) {
  for (const char* head :
       {"frame 0 0 0 normal\n", "frame 51 0 0 normal\n", "frame 25 25 0 normal\n",
        "frame 25 0 80 normal\n", "frame 25 0 0 block\n", "frame 25 0 0 normal 1\n", "hello\n"}) {
    SCOPED_TRACE(head);
    std::string buf = head;
    watchmessage m;
    ASSERT_TRUE(nextmessage(buf, m));
    EXPECT_EQ(m.what, watchmessage::bad);
  }
  // There is no newline here; one byte over the limit must give bad instead of a wait for more.
  std::string endless(kWatchLineMax + 1, 'x');
  watchmessage m;
  ASSERT_TRUE(nextmessage(endless, m));
  EXPECT_EQ(m.what, watchmessage::bad);
}

TEST(watchproto, requests) {
  struct row {
    const char* line;
    watchrequest::kind what;
    std::string arg;
    int minutes = 0;
  } rows[] = {
      {"watch", watchrequest::watch, ""},
      {"info\r", watchrequest::info, ""},
      {"key 41", watchrequest::key, "A"},
      {"key 0042", watchrequest::key, std::string("\0B", 2)},
      {"key ff", watchrequest::key, "\xff"},
      {"key 00", watchrequest::bad, ""},    // NUL alone is half a key
      {"key 4142", watchrequest::bad, ""},  // two keys in one
      {"key 4", watchrequest::bad, ""},
      {"key zz", watchrequest::bad, ""},
      {"door Legend\tof\x1b", watchrequest::door, "Legend of "},
      {"door", watchrequest::bad, ""},
      {"watch me", watchrequest::bad, ""},
      {"", watchrequest::bad, ""},
      {"send Back in five\x07", watchrequest::send, "Back in five "},
      {"send", watchrequest::bad, ""},
      {"time +15", watchrequest::time, "", 15},
      {"time -5", watchrequest::time, "", -5},
      {"time 15", watchrequest::bad, ""},  // which way?
      {"time +0", watchrequest::bad, ""},
      {"time +x", watchrequest::bad, ""},
      {"time +99999", watchrequest::bad, ""},
      {"time +10000", watchrequest::bad, ""},
      {"time -0005", watchrequest::time, "", -5},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    const watchrequest got = parserequest(r.line);
    EXPECT_EQ(got.what, r.what);
    EXPECT_EQ(got.arg, r.arg);
    EXPECT_EQ(got.minutes, r.minutes);
  }
  EXPECT_EQ(parserequest("send " + std::string(300, 'x')).arg.size(), kMessageMax);
  EXPECT_EQ(keyrequest(std::string("\0C", 2)), "key 0043\n");
  EXPECT_EQ(parserequest(keyrequest("\xe9").substr(0, 6)).arg, "\xe9");
}

// The node line keeps its five tab-separated fields whatever the caller's
// name holds; the status file's last "door" line wins (a launcher's).
TEST(watchproto, nodelineandstatusfile) {
  const nodeline n{3, "Ann\tO'Neil", -5, "menu", "2026-12-21T06:31:05", ""};
  EXPECT_EQ(nodelinetext(n), "3\tAnn O'Neil\t-5\tmenu\t2026-12-21T06:31:05");
  nodeline back;
  ASSERT_TRUE(parsenodeline(nodelinetext(n), back));
  EXPECT_EQ(back.caller, "Ann O'Neil");
  EXPECT_FALSE(parsenodeline("3\tAnn\t5\tmenu", back));
  nodeline far = n;
  far.address = "192.0.2.7";
  far.where = "door " + std::string(600, 'L');  // a launcher's long report
  ASSERT_LT(nodeanswertext(far).size(), kWatchLineMax);
  ASSERT_TRUE(parsenodeline(nodeanswertext(far), back));
  EXPECT_EQ(back.address, "192.0.2.7");

  nodeline door = n;
  door.where = "door Arena";
  nodeline read;
  long pid = 0;
  std::string run;
  ASSERT_TRUE(parsestatus(statustext(door, 1234, "98765") + "door lord\n", read, pid, run));
  EXPECT_EQ(pid, 1234);
  EXPECT_EQ(run, "98765");
  EXPECT_EQ(nodelinetext(read), "3\tAnn O'Neil\t-5\tdoor lord\t2026-12-21T06:31:05");
  EXPECT_FALSE(parsestatus("caller Ann\ndoor Arena\n", read, pid, run));  // whose? no node, no pid
  // A file of an older run names no run: its pid may be another process by now.
  EXPECT_FALSE(parsestatus("node 3\ncaller Ann\npid 1234\n", read, pid, run));
}

}  // namespace
}  // namespace platform
