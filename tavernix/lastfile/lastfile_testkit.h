// What the caller-reader tests share: record images poked at the offsets of
// the BBS file layouts, a scratch node directory that is the current
// directory while a test runs, a fixed clock and file time stamps.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/fields.h"
#include "common/programrun.h"  // the fatal ends throw programend
#include "platform/host/clock.h"
#include "platform/screen/screen.h"
#include "tavernix/clock_testkit.h"
#include "tavernix/session.h"

namespace readerkit {

namespace fs = std::filesystem;

// A record image; bytes never set stay 0.
struct record {
  explicit record(std::size_t n) : bytes(n, 0) {}
  record& u8(std::size_t off, int v) {
    bytes.at(off) = static_cast<uint8_t>(v);
    return *this;
  }
  record& i16(std::size_t off, int v) {
    u8(off, v & 0xFF);
    return u8(off + 1, (v >> 8) & 0xFF);
  }
  record& i32(std::size_t off, long v) {
    for (int i = 0; i < 4; ++i) u8(off + i, static_cast<int>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  record& raw(std::size_t off, const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) u8(off + i, static_cast<uint8_t>(s[i]));
    return *this;
  }
  // A length byte, then the characters.
  record& counted(std::size_t off, const std::string& s) {
    u8(off, static_cast<int>(s.size()));
    return raw(off + 1, s);
  }
  std::string str() const { return std::string(bytes.begin(), bytes.end()); }
  std::vector<uint8_t> bytes;
};

// s blank-padded (or cut) to n bytes, as a text field holds an assigned value.
inline std::string pad(const std::string& s, std::size_t n) {
  std::string t = s.substr(0, n);
  t.resize(n, ' ');
  return t;
}

using clockkit::fixedclock;
using clockkit::localinstant;
using clockkit::readfile;
using clockkit::readfixedclock;
using clockkit::setclock;

// A flags value of a caller record and the terminal kind and form feed it
// gives, checked against the session record after a read.
struct terminalrow {
  int flags;
  int ansi, avatar, tty, formfeed;
  const char* graphics;
};
inline void expectterminal(const terminalrow& r) {
  EXPECT_EQ(dorparm.ansi, r.ansi) << r.flags;
  EXPECT_EQ(dorparm.avatar, r.avatar) << r.flags;
  EXPECT_EQ(dorparm.tty, r.tty) << r.flags;
  EXPECT_EQ(dorparm.formfeed, r.formfeed) << r.flags;
  EXPECT_EQ(fieldtext(dorparm.graphics), r.graphics) << r.flags;
}

// A scratch node: the current directory holds the exit files, "bbs/" is the
// BBS's system directory (the parameter file names it "BBS\"), debugging on.
class readertest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("txrd" + std::to_string(rd()));
    fs::create_directories(dir_ / "bbs");
    old_ = fs::current_path();
    fs::current_path(dir_);
    dorparm = dorparmrecord{};
    setfield(dorparm.tavernix.syspath, "BBS\\");
    setfield(dorparm.tavernix.debugfile, "debug.txt");
    setfield(dorparm.tavernix.logfile, "");  // as a loaded parameter file has it
    dorparm.debug = -1;
    dorparm.overwrite = -1;
    dorparm.tavernix.task = 1;
    dorparm.tavernix.comport = 1;
    dorparm.localcols = 80;
    setclock(2026, 3, 12, 14, 10, 30);
    platform::setclocksource(&readfixedclock);
  }
  void TearDown() override {
    platform::setclocksource(nullptr);
    fs::current_path(old_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Write a file into the system directory; returns its host path.
  fs::path put(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / "bbs" / name;
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    return p;
  }

  // Give the file the modification time of this local date and time.
  static void stamp(const fs::path& p, int year, int month, int day, int hour, int minute,
                    int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    const std::time_t target = std::mktime(&tm);
    const auto delta = std::chrono::seconds(static_cast<long long>(target - std::time(nullptr)));
    fs::last_write_time(p, fs::file_time_type::clock::now() + delta);
  }

  std::vector<std::string> debuglines() const {
    const std::string text = readfile(dir_ / "debug.txt");
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find("\r\n", at);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }

  // Whether some row of the local screen shows the text.
  static bool onscreen(const std::string& text) {
    for (int row = 1; row <= platform::screenrows(); ++row)
      if (platform::screenrowtext(row).find(text) != std::string::npos) return true;
    return false;
  }

  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_, old_;
};

}  // namespace readerkit
