/*
 * Exercises readrecord and writerecord on real files in a scratch directory that each test makes
 * for itself. Files are seeded either through writerecord or directly through the scratch helper,
 * then compared as whole byte strings, so a stray change outside the addressed record shows too.
 * The cases cover offsets, short and empty files, name matching, faults and permissions.
 */
#include "common/recordfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/host/fault.h"
#include "platform/host/testscratch.h"

namespace {

std::string rec(const uint8_t* b, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(b), n);
}
const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

}  // namespace

TEST(RecordFile, RecordNAtItsOffset) {
  platform::testscratch d;
  const std::string f = d / "data.bin";
  writerecord(f, 10, 3, bytes("CCCCCCCCCC"));
  // Record 3 of length 10 starts at (3 - 1) * 10 = 20, and the skipped 20 bytes of the new file
  // read as zeros.
  EXPECT_EQ(platform::testscratch::read(d / "data.bin"), std::string(20, '\0') + "CCCCCCCCCC");
  writerecord(f, 10, 1, bytes("AAAAAAAAAA"));
  writerecord(f, 10, 2, bytes("BBBBBBBBBB"));
  EXPECT_EQ(platform::testscratch::read(d / "data.bin"), "AAAAAAAAAABBBBBBBBBBCCCCCCCCCC");
  uint8_t buf[10];
  ASSERT_TRUE(readrecord(f, 10, 2, buf));
  EXPECT_EQ(rec(buf, 10), "BBBBBBBBBB");
}

TEST(RecordFile, ShortLastRecordReadsWithZerosBeyond) {
  platform::testscratch d;
  d.file("short.dat", std::string(20, 'x') + "12345");
  uint8_t buf[10];
  // Filled with non-zero bytes first, so that zeros found later must come from the read.
  std::memset(buf, 0xEE, sizeof buf);
  ASSERT_TRUE(readrecord(d / "short.dat", 10, 3, buf));
  EXPECT_EQ(rec(buf, 10), std::string("12345") + std::string(5, '\0'));
  std::memset(buf, 0xEE, sizeof buf);
  // Record 7 starts at byte 60 of a 25-byte file: the read still succeeds, with no bytes got and
  // all 10 zeroed.
  ASSERT_TRUE(readrecord(d / "short.dat", 10, 7, buf));
  EXPECT_EQ(rec(buf, 10), std::string(10, '\0'));
  d.file("empty.dat", "");
  ASSERT_TRUE(readrecord(d / "empty.dat", 10, 1, buf));
  EXPECT_EQ(rec(buf, 10), std::string(10, '\0'));
}

TEST(RecordFile, WritingRecordOneKeepsTheBytesBeyond) {
  platform::testscratch d;
  std::string old;
  for (int i = 0; i < 100; ++i) old += static_cast<char>('a' + i % 26);
  d.file("txexit1.A", old);
  writerecord(d / "txexit1.A", 10, 1, bytes("0123456789"));
  EXPECT_EQ(platform::testscratch::read(d / "txexit1.A"), "0123456789" + old.substr(10));
}

TEST(RecordFile, NamesMatchInAnyCase) {
  platform::testscratch d;
  d.file("LASTUS01.BBS", "0123456789");
  uint8_t buf[4];
  ASSERT_TRUE(readrecord(d / "lastus01.bbs", 4, 2, buf));
  // Record 2 of length 4 is bytes 4 to 7.
  EXPECT_EQ(rec(buf, 4), "4567");
  writerecord(d / "LastUs01.Bbs", 4, 1, bytes("WXYZ"));
  EXPECT_EQ(platform::testscratch::read(d / "LASTUS01.BBS"), "WXYZ456789");
  // A single entry shows that the third spelling updated the existing file instead of creating
  // another beside it.
  const auto entries = std::distance(std::filesystem::directory_iterator(d.path()), {});
  EXPECT_EQ(entries, 1);
}

TEST(RecordFile, MissingFileAndFailures) {
  platform::testscratch d;
  uint8_t buf[4] = {1, 2, 3, 4};
  EXPECT_FALSE(readrecord(d / "none.dat", 4, 1, buf));
  EXPECT_FALSE(std::filesystem::exists(d / "none.dat"));
  EXPECT_THROW(writerecord(d / "nodir/x.dat", 4, 1, buf), platform::fault);
  EXPECT_THROW(writerecord(d / "x.dat", 4, 0, buf), platform::fault);
  // The number is checked before the open, so this faults although x.dat does not exist, where a
  // valid number would return false.
  EXPECT_THROW(readrecord(d / "x.dat", 4, -1, buf), platform::fault);
}

TEST(RecordFile, PrivateFileIsOwnerOnly) {
  platform::testscratch d;
  writerecord(d / "dorparm1.dat", 4, 1, bytes("abcd"), true);
  const auto p = std::filesystem::status(d / "dorparm1.dat").permissions();
  EXPECT_EQ(p & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
}
