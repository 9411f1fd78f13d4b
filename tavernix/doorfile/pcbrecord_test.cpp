/*
 * Lays fields over blank records in memory and compares them with records built separately from
 * literal bytes. The file test then puts one such record into a scratch file and checks the bytes
 * around it.
 */
#include "tavernix/doorfile/pcbrecord.h"

#include <filesystem>

#include "tavernix/doorfile/pcboard_testkit.h"

namespace {

using pcbkit::row;

std::string text(const pcbrecord& r) { return std::string(r.bytes.begin(), r.bytes.end()); }

TEST(PcbRecordTest, OverlaysAtOneBasedPositions) {
  pcbrecord r = blankrecord(16);
  overlaytext(r, 1, 4, "AB");     // shorter: the rest of the field stays blank
  overlaytext(r, 5, 3, "CDEFG");  // longer: cut to the width
  // -2 is 0xFFFE, so the low byte FE lands at 8 and FF at 9.
  overlayint(r, 8, -2);
  overlaybyte(r, 10, 0x80);
  overlaytext(r, 15, 5, "XYZ");  // runs off the end: cut there
  EXPECT_RECORD(
      text(r),
      pcbkit::record(16, {{1, "AB"}, {5, "CDE"}, {8, "\xFE\xFF"}, {10, "\x80"}, {15, "XY"}}));
  pcbrecord m = blankrecord(14);
  // 500 is 0xFA/256 * 2^9: exponent 0x80 + 9 = 0x89, and 0xFA with its implied top bit cleared is
  // 0x7A. Likewise 157 = 0x9D gives 0x1D and 0x88.
  overlaysingle(m, 1, 500);
  overlaydouble(m, 5, 157);
  overlayint(m, 13, 8192);
  EXPECT_RECORD(text(m), pcbkit::record(14, {{1, std::string("\0\0\x7A\x89", 4)},
                                             {5, std::string("\0\0\0\0\0\0\x1D\x88", 8)},
                                             {13, std::string("\0\x20", 2)}}));
}

TEST(PcbRecordTest, OverlaysStayInsideTheRecord) {
  pcbrecord r = blankrecord(4);
  // Positions 0 and 5 lie outside a 4-byte record, so both texts are dropped whole.
  overlaytext(r, 0, 2, "AA");
  overlaytext(r, 5, 2, "BB");
  // One of the eight bytes fits, the lowest mantissa byte of 1.0, which is zero: the last blank
  // becomes NUL.
  overlaydouble(r, 4, 1);
  EXPECT_EQ(text(r), std::string("   \0", 4));
}

class PcbRecordFileTest : public pcbkit::PcbTest {};

TEST_F(PcbRecordFileTest, WritesByRecordNumberKeepingTheRest) {
  // The trailing "dd" is a partial fourth record, which must survive too.
  const std::string old = std::string(8, 'a') + std::string(8, 'b') + std::string(8, 'c') + "dd";
  dropkit::writefile(scratch / "REC.DAT", old);
  pcbrecord r = blankrecord(8);
  overlaytext(r, 1, 8, "NEWTWO");
  writepcbrecord("REC.DAT", 2, r);
  EXPECT_EQ(dropkit::readfile(scratch / "REC.DAT"),
            std::string(8, 'a') + "NEWTWO  " + std::string(8, 'c') + "dd");

  // A missing file is created owner-only, with the gap before the record zero.
  writepcbrecord("NEW.DAT", 2, r);
  EXPECT_EQ(dropkit::readfile(scratch / "NEW.DAT"), std::string(8, '\0') + "NEWTWO  ");
  const auto perms = std::filesystem::status(scratch / "NEW.DAT").permissions();
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
}

}  // namespace
