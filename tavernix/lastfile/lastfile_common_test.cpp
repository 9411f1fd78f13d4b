/*
 * Checks the shared caller-record helpers against fixed inputs: node names, minutes left for both
 * record formats, 16-bit saturation, privilege names and counted text. Stamps, clock readings and
 * bytes are built in the tests and passed as arguments, so the expected values do not depend on
 * when the tests run. Larger groups are tables of rows walked by one loop.
 */
#include <gtest/gtest.h>

#include "tavernix/clock_testkit.h"
#include "tavernix/lastfile/lastfile_common.h"

namespace {

// Digits are picked by position, so the time must be HH:MM:SS with leading zeros. secs counts from
// midnight: "14:10:59" gives 51059.
clockreading at(const std::string& date, const std::string& time) {
  clockreading c;
  c.date = date;
  c.time = time;
  c.secs = ((time[0] - '0') * 10 + (time[1] - '0')) * 3600 +
           ((time[3] - '0') * 10 + (time[4] - '0')) * 60 + (time[6] - '0') * 10 + (time[7] - '0');
  return c;
}

TEST(LastfileNode, TaskGivesAtLeastTwoDigitsAndEachReaderItsNameForTaskZero) {
  EXPECT_EQ(lastfilenode(0, "ER"), "ER");
  EXPECT_EQ(lastfilenode(0, "00"), "00");
  EXPECT_EQ(lastfilenode(5, "ER"), "05");
  EXPECT_EQ(lastfilenode(12, "ER"), "12");
  // Two digits are a minimum, not a width: a longer task number is not cut.
  EXPECT_EQ(lastfilenode(123, "00"), "123");
}

TEST(LastfileMinutes, CountFromTheTimeStampInWholeMinutes) {
  // Dates and times in UTC: no zone is involved.
  const auto utcat = [](int month, int day, int hour, int minute, int second, int year = 2026) {
    return static_cast<long long>(clockkit::localinstant(year, month, day, hour, minute, second));
  };
  struct row {
    long long stamp, now;
    int word, mintime;
    long long want;
  };
  // In the first row ten whole minutes have passed, so 45 - 10 - 5 leaves 30.
  const row rows[] = {
      {utcat(3, 12, 14, 0, 0), utcat(3, 12, 14, 10, 30), 45, 5, 30},
      // 23:50 + 30 minutes ends at 00:20 of the next day, read at 00:05.
      {utcat(3, 12, 23, 50, 0), utcat(3, 13, 0, 5, 0), 30, 5, 10},
      {utcat(12, 31, 23, 59, 0, 2025), utcat(1, 1, 0, 3, 0), 10, 5, 1},
      {utcat(2, 28, 23, 0, 0, 2024), utcat(2, 29, 0, 30, 0, 2024), 120, 0, 30},
      // Written yesterday: the day's difference counts in full.
      {utcat(3, 11, 10, 0, 0), utcat(3, 12, 10, 30, 0), 60, 0, -1410},
      // The minute the clock turned counts, not 60 seconds since the stamp.
      {utcat(3, 12, 14, 0, 59), utcat(3, 12, 14, 1, 0), 10, 0, 9},
      // A stamp in the future counts as written now: never more than the word.
      {utcat(3, 12, 14, 0, 0), utcat(3, 12, 13, 55, 0), 10, 0, 10},
      {utcat(3, 13, 14, 0, 0), utcat(3, 12, 14, 0, 0), 60, 0, 60},
      {utcat(3, 12, 14, 0, 0, 2027), utcat(3, 12, 14, 0, 0), 60, 0, 60},
      // A stamp of 1970 leaves nothing.
      {0, utcat(3, 12, 14, 0, 0), 60, 0, 60 - utcat(3, 12, 14, 0, 0) / 60},
  };
  // The added half second makes now fractional, and it must not change the count of whole minutes.
  for (const row& r : rows)
    EXPECT_EQ(minutesleftsince(r.stamp, static_cast<double>(r.now) + 0.5, r.word, r.mintime),
              r.want)
        << r.stamp << " read " << r.now;
}

TEST(LastfileMinutes, OpusCountsToTheEndMomentInTheRecord) {
  struct row {
    int minute, hour, day;
    const char *nowdate, *nowtime;
    int mintime;
    long long want;
  };
  // In the first row the end is 25 minutes ahead across midnight, and 25 - 5 leaves 20. An end
  // already past stays negative instead of stopping at 0.
  const row rows[] = {
      // End 00:20 on the 13th, read at 23:55 on the 12th.
      {20, 0, 13, "03-12-2026", "23:55:00", 5, 20},
      {0, 15, 12, "03-12-2026", "14:10:59", 0, 50},  // seconds do not count
      {30, 14, 12, "03-12-2026", "14:40:00", 0, -10},
  };
  for (const row& r : rows)
    EXPECT_EQ(opusminutesleft(static_cast<int16_t>(r.minute), static_cast<int16_t>(r.hour),
                              static_cast<int16_t>(r.day), at(r.nowdate, r.nowtime), r.mintime),
              r.want);
}

TEST(LastfileMinutes, SixteenBitFieldSaturates) {
  EXPECT_EQ(saturate16(123), 123);
  EXPECT_EQ(saturate16(-5), -5);
  // Plain narrowing would wrap 40000 to -25536.
  EXPECT_EQ(saturate16(40000), 32767);
  EXPECT_EQ(saturate16(-40000), -32768);
  // The low 16 bits are all zero here, so narrowing before the range check would give 0.
  EXPECT_EQ(saturate16(1LL << 40), 32767);
}

TEST(LastfilePrivilege, NamesOfBothNumberings) {
  struct row {
    int maxvalue, opuscode;
    const char* name;
  };
  // In each row the Opus code is 16 times the Maximus value plus 3: 10 gives 0xD0.
  const row rows[] = {{-2, 0x10, " Twit "}, {0, 0x30, "Disgr "}, {1, 0x40, "Limitd"},
                      {2, 0x50, "Normal"},  {3, 0x60, "Worthy"}, {4, 0x70, "Privil"},
                      {5, 0x80, "Favour"},  {6, 0x90, "Extra "}, {7, 0xA0, "Clerk "},
                      {8, 0xB0, "AsSys "},  {10, 0xD0, "SysOp "}};
  for (const row& r : rows) {
    EXPECT_EQ(maxprivname(static_cast<int16_t>(r.maxvalue)), r.name);
    EXPECT_EQ(opusprivname(r.opuscode), r.name);
  }
  // -1 and 9 are gaps inside the range, not only values beyond its ends.
  for (int v : {-3, -1, 9, 11, 0x50 - 2, 255})
    EXPECT_EQ(maxprivname(static_cast<int16_t>(v)), "      ");
  // 0x20 and 0xC0 are the same two gaps. 0x55 must match exactly, not round down to 0x50.
  for (int c : {0, 0x20, 0xC0, 0x55, 0xE0}) EXPECT_EQ(opusprivname(c), "      ");
}

TEST(LastfileCountedText, LengthByteIsCutAtTheField) {
  const uint8_t bytes[] = {3, 'a', 'b', 'c', 'd', 'e'};
  EXPECT_EQ(countedtext(bytes, 5), "abc");
  // Only five characters follow the length byte, so trusting 200 would read past the array.
  const uint8_t toolong[] = {200, 'a', 'b', 'c', 'd', 'e'};
  EXPECT_EQ(countedtext(toolong, 5), "abcde");
  const uint8_t none[] = {0, 'x'};
  EXPECT_EQ(countedtext(none, 1), "");
}

}  // namespace
