/*
 * Checks the shared caller-file helpers with values held in memory, without touching a caller file
 * or the real clock. The minute tests pass a made-up clock reading to the two calculations and
 * compare whole results, negative ones included. The others probe the edges: numbers outside 16
 * bits, levels absent from the table, and a length byte larger than its field.
 */
#include <gtest/gtest.h>

#include "tavernix/lastfile/lastfile_common.h"

namespace {

// Takes the digits by position, so the time must be written HH:MM:SS. Both forms are filled
// because maxminutesleft reads secs while opusminutesleft reads the time text.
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
  EXPECT_EQ(lastfilenode(123, "00"), "123");
}

TEST(LastfileMinutes, MaximusCountsFromTheFileTimeStamp) {
  struct row {
    const char *filedate, *filetime;
    int word;
    const char *nowdate, *nowtime;
    int mintime;
    long long want;
  };
  // In the first row the end is minute 840 + 45 = 885 and the clock stands at 850, its 30 seconds
  // dropped; 35 less the mintime of 5 leaves 30. The last row has the clock before the stamp,
  // which adds those 5 minutes to the 10.
  const row rows[] = {
      {"03-12-2026", "14:00:00", 45, "03-12-2026", "14:10:30", 5, 30},
      // 23:50 + 30 minutes ends at 00:20 of the next day, read at 00:05.
      {"03-12-2026", "23:50:00", 30, "03-13-2026", "00:05:00", 5, 10},
      // An end minute of exactly 1440 stays on the file's day.
      {"03-12-2026", "23:30:00", 30, "03-12-2026", "23:45:00", 5, 10},
      {"12-31-2025", "23:59:00", 10, "01-01-2026", "00:03:00", 5, 1},
      {"02-28-2024", "23:00:00", 120, "02-29-2024", "00:30:00", 0, 30},
      // Written yesterday: the day's difference counts in full.
      {"03-11-2026", "10:00:00", 60, "03-12-2026", "10:30:00", 0, -1410},
      {"03-12-2026", "14:00:00", 10, "03-12-2026", "13:55:00", 0, 15},
  };
  for (const row& r : rows)
    EXPECT_EQ(maxminutesleft(r.filedate, r.filetime, static_cast<int16_t>(r.word),
                             at(r.nowdate, r.nowtime), r.mintime),
              r.want)
        << r.filedate << " " << r.filetime << " read " << r.nowdate << " " << r.nowtime;
}

TEST(LastfileMinutes, OpusCountsToTheEndMomentInTheRecord) {
  struct row {
    int minute, hour, day;
    const char *nowdate, *nowtime;
    int mintime;
    long long want;
  };
  const row rows[] = {
      // End 00:20 on the 13th, read at 23:55 on the 12th.
      {20, 0, 13, "03-12-2026", "23:55:00", 5, 20},
      {0, 15, 12, "03-12-2026", "14:10:59", 0, 50},  // seconds do not count
      {30, 14, 12, "03-12-2026", "14:40:00", 0, -10},
  };
  // A past end on the same day must stay negative: 14:30 read at 14:40 is 870 - 880 = -10, not a
  // time on the next day.
  for (const row& r : rows)
    EXPECT_EQ(opusminutesleft(static_cast<int16_t>(r.minute), static_cast<int16_t>(r.hour),
                              static_cast<int16_t>(r.day), at(r.nowdate, r.nowtime), r.mintime),
              r.want);
}

TEST(LastfileMinutes, SixteenBitFieldSaturates) {
  EXPECT_EQ(saturate16(123), 123);
  EXPECT_EQ(saturate16(-5), -5);
  EXPECT_EQ(saturate16(40000), 32767);
  EXPECT_EQ(saturate16(-40000), -32768);
  // The low 16 bits of this value are all zero, so plain narrowing would give 0 instead of the
  // limit.
  EXPECT_EQ(saturate16(1LL << 40), 32767);
}

TEST(LastfilePrivilege, NamesOfBothNumberings) {
  struct row {
    int maxvalue, opuscode;
    const char* name;
  };
  const row rows[] = {{-2, 0x10, " Twit "}, {0, 0x30, "Disgr "}, {1, 0x40, "Limitd"},
                      {2, 0x50, "Normal"},  {3, 0x60, "Worthy"}, {4, 0x70, "Privil"},
                      {5, 0x80, "Favour"},  {6, 0x90, "Extra "}, {7, 0xA0, "Clerk "},
                      {8, 0xB0, "AsSys "},  {10, 0xD0, "SysOp "}};
  for (const row& r : rows) {
    EXPECT_EQ(maxprivname(static_cast<int16_t>(r.maxvalue)), r.name);
    EXPECT_EQ(opusprivname(r.opuscode), r.name);
  }
  // Both gaps inside the table, such as 9, and values beyond its ends must give blanks; no
  // neighbouring row is picked.
  for (int v : {-3, -1, 9, 11, 0x50 - 2, 255})
    EXPECT_EQ(maxprivname(static_cast<int16_t>(v)), "      ");
  for (int c : {0, 0x20, 0xC0, 0x55, 0xE0}) EXPECT_EQ(opusprivname(c), "      ");
}

TEST(LastfileCountedText, LengthByteIsCutAtTheField) {
  const uint8_t bytes[] = {3, 'a', 'b', 'c', 'd', 'e'};
  EXPECT_EQ(countedtext(bytes, 5), "abc");
  // Only five characters follow the length byte, so taking 200 at its word would read past the
  // array.
  const uint8_t toolong[] = {200, 'a', 'b', 'c', 'd', 'e'};
  EXPECT_EQ(countedtext(toolong, 5), "abcde");
  const uint8_t none[] = {0, 'x'};
  EXPECT_EQ(countedtext(none, 1), "");
}

}  // namespace
