// The records against their field tables: the fields tile each record in
// order, store writes each at its offset little-endian, and load reads it
// back. The e2e kit checks the offsets themselves against its own listing.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/dorparm.h"
#include "common/gamrecord.h"
#include "common/prmrecord.h"

namespace {

// Walks a record's field table and builds the image it describes: each field
// gets distinct, non-zero bytes and the record member the value those bytes
// hold (integers little-endian). The fields must follow each other without
// gap or overlap, in table order, and fill the record exactly.
struct layout {
  std::vector<uint8_t> image;
  std::size_t next = 0;  // where the next field must start
  int seed = 1;
  std::set<std::string> names;
  explicit layout(std::size_t size) : image(size, 0) {}

  std::vector<uint8_t> take(const char* name, std::size_t off, std::size_t width) {
    EXPECT_TRUE(names.insert(name).second) << "field listed twice: " << name;
    EXPECT_EQ(off, next) << name << " does not start where the field before it ends";
    next = off + width;
    std::vector<uint8_t> b(width);
    for (std::size_t i = 0; i < width; ++i) {
      b[i] = static_cast<uint8_t>((seed * 37 + i * 11) % 251 + 1);
      EXPECT_LT(off + i, image.size()) << name;
      if (off + i < image.size()) image[off + i] = b[i];
    }
    ++seed;
    return b;
  }
  void operator()(const char* name, std::size_t off, int16_t& v) {
    auto b = take(name, off, 2);
    v = static_cast<int16_t>(static_cast<uint16_t>(b[0] + 256 * b[1]));
  }
  void operator()(const char* name, std::size_t off, int32_t& v) {
    auto b = take(name, off, 4);
    v = static_cast<int32_t>(b[0] + 256u * b[1] + 65536u * b[2] + 16777216u * b[3]);
  }
  template <std::size_t N>
  void operator()(const char* name, std::size_t off, textfield<N>& f) {
    auto b = take(name, off, N);
    std::memcpy(f.data(), b.data(), N);
  }
};

void fillprm(prmrecord& r, layout& l) { prmfields(r, l); }
void fillgam(gamrecord& r, layout& l) { gamfields(r, l); }
void filldorparm(dorparmrecord& r, layout& l) { dorparmfields(r, l); }

template <class R, class Fill>
void checklayout(std::size_t size, Fill fill) {
  R r;
  layout l(size);
  fill(r, l);
  EXPECT_EQ(l.next, size) << "the fields do not fill the record";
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
