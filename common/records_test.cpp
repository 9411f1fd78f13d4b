// The record images against the layout tables: every field at its offset,
// little-endian, covering every byte exactly once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/dorparm.h"
#include "common/gamrecord.h"
#include "common/prmrecord.h"

namespace {

// Expected image built field by field: each field gets distinct, non-zero
// bytes; integers are set from those bytes read little-endian.
struct layout {
  std::vector<uint8_t> image;
  std::vector<int> owner;  // how many fields claim each byte
  int seed = 1;
  explicit layout(std::size_t size) : image(size, 0), owner(size, 0) {}

  std::vector<uint8_t> take(std::size_t off, std::size_t width, const char* name) {
    std::vector<uint8_t> b(width);
    for (std::size_t i = 0; i < width; ++i) {
      b[i] = static_cast<uint8_t>((seed * 37 + i * 11) % 251 + 1);
      EXPECT_LT(off + i, image.size()) << name;
      if (off + i >= image.size()) continue;
      image[off + i] = b[i];
      ++owner[off + i];
    }
    ++seed;
    return b;
  }
  void set(int16_t& v, std::size_t off, std::size_t width, const char* name) {
    ASSERT_EQ(width, 2u) << name;
    auto b = take(off, width, name);
    v = static_cast<int16_t>(static_cast<uint16_t>(b[0] + 256 * b[1]));
  }
  void set(int32_t& v, std::size_t off, std::size_t width, const char* name) {
    ASSERT_EQ(width, 4u) << name;
    auto b = take(off, width, name);
    v = static_cast<int32_t>(b[0] + 256u * b[1] + 65536u * b[2] + 16777216u * b[3]);
  }
  template <std::size_t N>
  void set(textfield<N>& f, std::size_t off, std::size_t width, const char* name) {
    ASSERT_EQ(width, N) << name;
    auto b = take(off, width, name);
    std::memcpy(f.data(), b.data(), N);
  }
  void expectcovered() const {
    for (std::size_t i = 0; i < owner.size(); ++i) EXPECT_EQ(owner[i], 1) << "byte " << i;
  }
};

#define F(member, off, width) l.set(r.member, off, width, #member)

// Parameter record table.
void fillprm(prmrecord& r, layout& l) {
  F(version, 0, 2);
  F(bbstype, 2, 2);
  F(bbsname, 4, 60);
  F(sysopname, 64, 60);
  F(comport, 124, 2);
  F(logfile, 126, 60);
  F(syspath, 186, 60);
  F(ansifile, 246, 60);
  F(asciifile, 306, 60);
  F(gamefile, 366, 60);
  F(prompt, 426, 60);
  F(helplevel, 486, 2);
  F(task, 488, 2);
  F(locked, 490, 4);
  F(snoop, 494, 2);
  F(debugfile, 496, 60);
  F(mintime, 556, 4);
  F(reminder, 560, 2);
  F(timeout, 562, 2);
}

// Games record table.
void fillgam(gamrecord& r, layout& l) {
  F(name, 0, 30);
  F(active, 30, 2);
  F(offline, 32, 60);
  F(option, 92, 3);
  F(path, 95, 60);
  F(doortype, 155, 2);
  F(fossil, 157, 2);
  F(maxtime, 159, 2);
  F(privil, 161, 2);
  F(password, 163, 10);
  F(comment, 173, 60);
  F(loading, 233, 60);
}

// Session record table, sub-records included by their session offsets.
void filldorparm(dorparmrecord& r, layout& l) {
  F(area, 0, 40);
  F(banner, 40, 80);
  F(oneshot, 120, 2);
  F(prmfile, 122, 80);
  F(tavernix.version, 202, 2);
  F(tavernix.bbstype, 204, 2);
  F(tavernix.bbsname, 206, 60);
  F(tavernix.sysopname, 266, 60);
  F(tavernix.comport, 326, 2);
  F(tavernix.logfile, 328, 60);
  F(tavernix.syspath, 388, 60);
  F(tavernix.ansifile, 448, 60);
  F(tavernix.asciifile, 508, 60);
  F(tavernix.gamefile, 568, 60);
  F(tavernix.prompt, 628, 60);
  F(tavernix.helplevel, 688, 2);
  F(tavernix.task, 690, 2);
  F(tavernix.locked, 692, 4);
  F(tavernix.snoop, 696, 2);
  F(tavernix.debugfile, 698, 60);
  F(tavernix.mintime, 758, 4);
  F(tavernix.reminder, 762, 2);
  F(tavernix.timeout, 764, 2);
  F(game.name, 766, 30);
  F(game.active, 796, 2);
  F(game.offline, 798, 60);
  F(game.option, 858, 3);
  F(game.path, 861, 60);
  F(game.doortype, 921, 2);
  F(game.fossil, 923, 2);
  F(game.maxtime, 925, 2);
  F(game.privil, 927, 2);
  F(game.password, 929, 10);
  F(game.comment, 939, 60);
  F(game.loading, 999, 60);
  F(menufile, 1059, 60);
  F(username, 1119, 36);
  F(firstname, 1155, 36);
  F(lastname, 1191, 36);
  F(location, 1227, 36);
  F(userpassword, 1263, 16);
  F(privname, 1279, 6);
  F(userhelp, 1285, 2);
  F(scrwidth, 1287, 2);
  F(scrlength, 1289, 2);
  F(privlevel, 1291, 2);
  F(formfeed, 1293, 2);
  F(calls, 1295, 2);
  F(lasttime, 1297, 5);
  F(lastdate, 1302, 10);
  F(timeused, 1312, 2);
  F(tabs, 1314, 2);
  F(ansi, 1316, 2);
  F(tty, 1318, 2);
  F(avatar, 1320, 2);
  F(uploaded, 1322, 4);
  F(downloaded, 1326, 4);
  F(userbaud, 1330, 4);
  F(timeleft, 1334, 2);
  F(graphics, 1336, 8);
  F(netmail, 1344, 4);
  F(posted, 1348, 4);
  F(lastread, 1352, 4);
  F(dataphone, 1356, 10);
  F(voicephone, 1366, 10);
  F(sysopfirst, 1376, 36);
  F(sysoplast, 1412, 36);
  F(localrows, 1448, 2);
  F(localcols, 1450, 2);
  F(desqview, 1452, 2);
  F(dvversion, 1454, 10);
  F(overwrite, 1464, 2);
  F(selection, 1466, 10);
  F(fatalcode, 1476, 2);
  F(fatalmsg, 1478, 60);
  F(doorbaud, 1538, 4);
  F(parity, 1542, 1);
  F(databits, 1543, 2);
  F(stopbits, 1545, 2);
  F(statusrow, 1547, 2);
  F(debug, 1549, 2);
  F(syscalls, 1551, 4);
  F(lastcaller, 1555, 35);
  F(localcaller, 1590, 2);
}

#undef F

template <class R, class Fill>
void checklayout(std::size_t size, Fill fill) {
  R r;
  layout l(size);
  fill(r, l);
  l.expectcovered();
  std::vector<uint8_t> image(size + 1, 0xEE);
  r.store(image.data());
  EXPECT_EQ(image[size], 0xEE) << "store wrote past the record";
  image.resize(size);
  for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(image[i], l.image[i]) << "byte " << i;

  // Loading the image and storing it again gives the same bytes.
  R back;
  back.load(l.image.data());
  std::vector<uint8_t> again(size, 0);
  back.store(again.data());
  EXPECT_EQ(again, l.image);
}

}  // namespace

TEST(Records, ParameterLayout) {
  EXPECT_EQ(kPrmLength, 564u);
  checklayout<prmrecord>(564, fillprm);
}

TEST(Records, GamesLayout) {
  EXPECT_EQ(kGamLength, 293u);
  checklayout<gamrecord>(293, fillgam);
}

TEST(Records, SessionLayout) {
  EXPECT_EQ(kDorparmLength, 1592u);
  checklayout<dorparmrecord>(1592, filldorparm);
}

TEST(Records, ExitImageBlanksOnlyThePasswords) {
  dorparmrecord r;
  layout l(1592);
  filldorparm(r, l);
  std::vector<uint8_t> image(1592, 0);
  r.storeforexit(image.data());
  std::vector<uint8_t> expected = l.image;
  std::memset(expected.data() + 1263, ' ', 16);  // userpassword
  std::memset(expected.data() + 929, ' ', 10);   // game.password
  for (std::size_t i = 0; i < 1592; ++i) ASSERT_EQ(image[i], expected[i]) << "byte " << i;
  // The record in memory keeps both passwords.
  std::vector<uint8_t> mem(1592, 0);
  r.store(mem.data());
  EXPECT_EQ(mem, l.image);
}

TEST(Records, DefaultParameterRecord) {
  std::vector<uint8_t> b(564, 0xEE);
  defaultprm().store(b.data());
  auto text = [&](std::size_t off, std::size_t w) {
    return std::string(b.begin() + off, b.begin() + off + w);
  };
  auto pad = [](std::string s, std::size_t w) { return s + std::string(w - s.size(), ' '); };
  auto i16 = [&](std::size_t off) { return static_cast<int16_t>(b[off] | b[off + 1] << 8); };
  auto i32 = [&](std::size_t off) {
    return static_cast<int32_t>(b[off] | b[off + 1] << 8 | b[off + 2] << 16 |
                                static_cast<uint32_t>(b[off + 3]) << 24);
  };
  EXPECT_EQ(i16(0), 2);
  EXPECT_EQ(i16(2), 1);
  EXPECT_EQ(text(4, 60), pad("My Fantastic BBS", 60));
  EXPECT_EQ(text(64, 60), pad("Check your Driver's Licence", 60));
  EXPECT_EQ(i16(124), 0);
  EXPECT_EQ(text(126, 60), pad("c:\\opus\\tavrnx.log", 60));
  EXPECT_EQ(text(186, 60), pad("c:\\opus\\", 60));
  EXPECT_EQ(text(246, 60), pad("c:\\opus\\misc\\tavernix.gbs", 60));
  EXPECT_EQ(text(306, 60), pad("c:\\opus\\misc\\tavernix.bbs", 60));
  EXPECT_EQ(text(366, 60), pad("c:\\opus\\tavernix.gam", 60));
  EXPECT_EQ(text(426, 60), pad("Your Selection ? ", 60));
  EXPECT_EQ(i16(486), -1);
  EXPECT_EQ(i16(488), 1);
  EXPECT_EQ(i32(490), 0);
  EXPECT_EQ(i16(494), -1);
  EXPECT_EQ(text(496, 60), std::string(60, '\0'));
  EXPECT_EQ(i32(556), 10);
  EXPECT_EQ(i16(560), 60);
  EXPECT_EQ(i16(562), 120);
}

TEST(Records, GamesRecordCount) {
  const struct {
    long size, count;
  } cases[] = {
      {0, 0},   {-1, 0},  {146, 0},           {147, 1},           {293, 1},
      {439, 1}, {440, 2}, {5 * 293 + 100, 5}, {5 * 293 + 200, 6}, {100 * 293, 100},
  };
  for (const auto& c : cases) EXPECT_EQ(gamrecordcount(c.size), c.count) << c.size;
}
