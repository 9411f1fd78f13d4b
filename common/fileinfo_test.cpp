/*
 * Checks the file queries against real files: existence, size and the DOS-style date record. Each
 * test builds its own node, a scratch directory with a known set of files, and setmtime pins the
 * modification time where exact dates are compared. Names are often given in another case or with
 * wildcards, so the directory search behind the queries is covered too.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "common/helpers.h"
#include "platform/host/testscratch.h"

namespace fs = std::filesystem;

namespace {

// Sets a file's modification time to a local date and time.
void setmtime(const fs::path& p, int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // -1 lets mktime work out whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  // The half second puts the time mid-second, so the tiny gap between the two now() calls below
  // cannot move it into a neighbouring second.
  const auto target =
      std::chrono::system_clock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(500);
  // The file clock may count from another epoch, so the target is carried over as a distance from
  // now.
  const auto shift = target - std::chrono::system_clock::now();
  fs::last_write_time(p, fs::file_time_type::clock::now() +
                             std::chrono::duration_cast<fs::file_time_type::duration>(shift));
}

struct node : platform::testscratch {
  node() {
    file("TAVERNIX.PRM", std::string(564, 'p'));
    file("empty.gam", "");
    file(".hidden", "hh");
    file("readonly.txt", "abc");
    fs::permissions(*this / "readonly.txt", fs::perms::owner_read | fs::perms::group_read);
    fs::create_directory(*this / "Doors");
  }
};

}  // namespace

// Both queries search without the directory bit, so "D*", which matches only Doors, gives 0 and
// -1. The empty file has size 0, which stays distinct from the -1 for no match.
TEST(FileInfo, ExistsAndSize) {
  node d;
  const struct {
    std::string name;
    int exists;
    long size;
  } cases[] = {
      {"TAVERNIX.PRM", -1, 564}, {"tavernix.prm", -1, 564},
      {"TaVeRnIx.PrM", -1, 564}, {"*.prm", -1, 564},
      {"t?vernix.*", -1, 564},   {"tavernix.pr", 0, -1},
      {"empty.gam", -1, 0},      {".hidden", -1, 2},
      {"readonly.txt", -1, 3},   {"doors", 0, -1},
      {"Doors", 0, -1},          {"missing.dat", 0, -1},
      {"doors/none", 0, -1},     {"nodir/x", 0, -1},
      {"*.xyz", 0, -1},          {"D*", 0, -1},
      {"*den", -1, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fileexists(d / c.name), c.exists) << c.name;
    EXPECT_EQ(filesize(d / c.name), c.size) << c.name;
  }
  EXPECT_EQ(fileexists(""), 0);
  EXPECT_EQ(filesize(""), -1);
}

TEST(FileInfo, SizesPastTwoGigabytes) {
  node d;
  d.file("big.dat", "");
  fs::resize_file(d / "big.dat", 3000000000ull);  // sparse: no real disk space
  // 3000000000 is above 2147483647, so the size is capped instead of turning negative.
  EXPECT_EQ(filesize(d / "big.dat"), 0x7FFFFFFF);
  filedaterecord r;
  filedate(d / "big.dat", r);
  EXPECT_EQ(static_cast<uint16_t>(r.sizelow), 0x5E00);  // 3000000000 = B2D05E00h
  // As a signed 16-bit value B2D0h is -19760, hence the casts to unsigned.
  EXPECT_EQ(static_cast<uint16_t>(r.sizehigh), 0xB2D0);
}

TEST(FileInfo, NamesPastTheOldLimit) {
  // Longer than DOS's 64 characters: the host's limit applies instead.
  node d;
  const std::string name(100, 'n');
  d.file(name, "x");
  ASSERT_GT((d / name).size(), 64u);
  EXPECT_EQ(fileexists(d / name), -1);
  EXPECT_EQ(filesize(d / name), 1);
  // Past the host's limit: not found, no failure.
  const std::string huge = d / std::string(5000, 'y');
  EXPECT_EQ(fileexists(huge), 0);
  EXPECT_EQ(filesize(huge), -1);
  filedaterecord r;
  filedate(huge, r);
  EXPECT_EQ(r.year, 0);
}

TEST(FileInfo, Filedate) {
  node d;
  d.file("lastus01.bbs", std::string(70000, 'u'));
  setmtime(d / "lastus01.bbs", 1991, 6, 15, 13, 45, 31);
  filedaterecord r;
  filedate(d / "LASTUS01.BBS", r);
  EXPECT_EQ(r.year, 1991);
  EXPECT_EQ(r.month, 6);
  EXPECT_EQ(r.day, 15);
  EXPECT_EQ(r.hour, 13);
  EXPECT_EQ(r.minute, 45);
  EXPECT_EQ(r.second, 30);  // two-second steps
  // 70000 is 1 * 65536 + 4464: sizehigh holds the 1, sizelow the rest.
  EXPECT_EQ(r.sizelow, 70000 - 65536);
  EXPECT_EQ(r.sizehigh, 1);
  EXPECT_EQ(r.attribute, 0x20);

  setmtime(d / "readonly.txt", 2024, 2, 29, 0, 0, 0);
  filedate(d / "readonly.txt", r);
  EXPECT_EQ(r.year, 2024);
  EXPECT_EQ(r.month, 2);
  EXPECT_EQ(r.day, 29);
  EXPECT_EQ(r.second, 0);
  EXPECT_EQ(r.sizelow, 3);
  EXPECT_EQ(r.sizehigh, 0);
  EXPECT_EQ(r.attribute, 0x21);

  filedate(d / ".HIDDEN", r);
  EXPECT_EQ(r.attribute, 0x22);

  // Directories are found by this search too.
  filedate(d / "doors", r);
  // The directory was made just now, so its year only gets a lower bound.
  EXPECT_GT(r.year, 1979);
  EXPECT_EQ(r.attribute & 0x10, 0x10);
}

TEST(FileInfo, FiledateWithoutMatchOnlyClearsTheYear) {
  node d;
  filedaterecord r;
  r.year = 1999;
  r.month = 7;
  r.day = 8;
  r.sizelow = 9;
  r.attribute = 0x20;
  filedate(d / "missing.dat", r);
  // The year is zeroed before the search, so 0 tells the caller there was no match; the other
  // fields keep their old values.
  EXPECT_EQ(r.year, 0);
  EXPECT_EQ(r.month, 7);
  EXPECT_EQ(r.day, 8);
  EXPECT_EQ(r.sizelow, 9);
  EXPECT_EQ(r.attribute, 0x20);
  r.year = 1999;
  filedate("", r);
  EXPECT_EQ(r.year, 0);
  EXPECT_EQ(r.month, 7);
}
