// What the PCBoard writer tests share: expected records built from rows of
// (1-based position, bytes) written from the layout tables, readers of the
// written records, and a fixture with the default site passwords.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/host/settings.h"
#include "tavernix/doorfile/dropfile_testkit.h"

namespace pcbkit {

struct row {
  std::size_t position;
  std::string bytes;
  row(std::size_t p, std::string b) : position(p), bytes(std::move(b)) {}
  // A literal, NUL bytes included.
  template <std::size_t N>
  row(std::size_t p, const char (&s)[N]) : position(p), bytes(s, N - 1) {}
};

// Little-endian 16-bit values, one after another.
inline std::string words(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) {
    const unsigned u = static_cast<unsigned>(v) & 0xFFFFu;
    s += static_cast<char>(u & 0xFF);
    s += static_cast<char>(u >> 8);
  }
  return s;
}

inline std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Logon seconds at 10:00:00: 36000 - 300 = 35700, as an MBF single.
inline const std::string kLogon35700("\x00\x74\x0B\x90", 4);

// PCBOARD.SYS positions 1 to 72 of the default caller, which versions 11.8a
// and 12.1 lay out alike.
inline std::vector<row> sysheadrows() {
  return {{1, "-1"},        {3, " 0"},    {5, " 0"},  {7, " 0"},      {11, "2400"},
          {15, "JOHN DOE"}, {42, "JOHN"}, {57, "-1"}, {59, "SECRET"}, {71, words({2})}};
}

// Items 1 to 93 of line 2 of PCBOARD.DAT 11.8a and 12.1, written out by hand,
// each with the comma that follows it.
inline std::string datitems(const std::string& com, const std::string& rate) {
  return "Created by Tavernix,MULBERRY," + repeat("Z,", 18) + "USERS," + repeat("Z,", 13) + ".\\," +
         repeat("Z,", 7) + com + "," + rate + "," + repeat("Z,", 49);
}

// A record of blanks with the rows laid over it.
inline std::string record(std::size_t length, const std::vector<row>& rows) {
  std::string r(length, ' ');
  for (const row& x : rows) {
    EXPECT_LE(x.position - 1 + x.bytes.size(), length) << "row at " << x.position;
    r.replace(x.position - 1, x.bytes.size(), x.bytes);
  }
  return r;
}

// Record n (from 1) of a file of records of the length.
inline std::string recordof(const std::string& file, std::size_t length, std::size_t n) {
  if (file.size() < n * length) return "<short file of " + std::to_string(file.size()) + ">";
  return file.substr((n - 1) * length, length);
}

// Positions (1-based) where two records differ, for a readable failure.
inline std::string differences(const std::string& got, const std::string& want) {
  std::string out;
  if (got.size() != want.size())
    out += "length " + std::to_string(got.size()) + " vs " + std::to_string(want.size()) + "; ";
  const std::size_t n = got.size() < want.size() ? got.size() : want.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (got[i] == want[i]) continue;
    char buf[64];
    std::snprintf(buf, sizeof buf, "pos %zu: %02X want %02X; ", i + 1,
                  static_cast<unsigned char>(got[i]), static_cast<unsigned char>(want[i]));
    out += buf;
  }
  return out;
}

#define EXPECT_RECORD(got, want)                                    \
  do {                                                              \
    const std::string got_ = (got), want_ = (want);                 \
    EXPECT_TRUE(got_ == want_) << pcbkit::differences(got_, want_); \
  } while (0)

class PcbTest : public dropkit::DropFileTest {
 protected:
  void SetUp() override {
    DropFileTest::SetUp();
    platform::setsettingsfortest(platform::sitesettings{});
    dp.localrows = 25;
    dp.scrlength = 23;
    dp.downloaded = 1234;
  }
  void TearDown() override {
    platform::resetsettings();
    DropFileTest::TearDown();
  }
  void clockat(int hour, int minute, int second, double fraction = 0) {
    dropkit::setclock(1991, 12, 31, hour, minute, second);
    dropkit::fixedclock() += fraction;
  }
};

// The 11.8a and 12.1 tests: the clock at 10:00:00.
class PcbAtTenTest : public PcbTest {
 protected:
  void SetUp() override {
    PcbTest::SetUp();
    clockat(10, 0, 0);
  }
};

}  // namespace pcbkit
