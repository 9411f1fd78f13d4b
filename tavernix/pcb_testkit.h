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

#include "platform/settings.h"
#include "tavernix/dropfile_testkit.h"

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

#define EXPECT_RECORD(got, want)                                  \
  do {                                                            \
    const std::string got_ = (got), want_ = (want);               \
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

}  // namespace pcbkit
