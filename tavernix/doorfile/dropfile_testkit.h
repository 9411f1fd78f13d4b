// What the drop-file writer tests share: a scratch directory that is the
// current directory while a test runs (so directory texts inside the files are
// fixed), a fixed clock, a remote ANSI caller, and file readers.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/fields.h"
#include "platform/host/clock.h"
#include "tavernix/clock_testkit.h"
#include "tavernix/doorfile/doorfile.h"
#include "tavernix/doorfile/dropfile.h"
#include "tavernix/session.h"

namespace dropkit {

namespace fs = std::filesystem;

using clockkit::fixedclock;
using clockkit::localinstant;
using clockkit::readfile;
using clockkit::readfixedclock;
using clockkit::setclock;

inline void writefile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The lines of a CR LF text, without their ends; a text not ending in CR LF
// gets a last entry "<unterminated>" + rest so that the fault shows.
inline std::vector<std::string> splitlines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back("<unterminated>" + text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Lines of text joined with CR LF after each, for expected files.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

class DropFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> serial{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    scratch = fs::temp_directory_path() /
              ("tx-drops-" + std::to_string(stamp) + "-" + std::to_string(serial++));
    fs::create_directories(scratch / "doors");
    saveddir = fs::current_path();
    fs::current_path(scratch);

    setclock(1991, 12, 31, 23, 30, 0);
    platform::setclocksource(readfixedclock);

    dorparm = dorparmrecord{};
    setfield(dorparm.tavernix.logfile, "drops.log");
    dorparm.tavernix.snoop = -1;

    dp = caller();
  }

  void TearDown() override {
    platform::setclocksource(nullptr);
    dorparm = dorparmrecord{};
    fs::current_path(saveddir);
    std::error_code ec;
    fs::remove_all(scratch, ec);
  }

  // A remote ANSI caller on COM2 at 2400 bit/s, node 3, a Maximus system.
  static dorparmrecord caller() {
    dorparmrecord r{};
    setfield(r.tavernix.bbsname, "The Tavern BBS");
    setfield(r.tavernix.sysopname, "Jane Sysop");
    setfield(r.sysopfirst, "Jane ");
    setfield(r.sysoplast, "Sysop");
    r.tavernix.bbstype = 2;
    r.tavernix.comport = 1;
    r.tavernix.task = 3;
    r.tavernix.locked = 0;
    r.tavernix.snoop = -1;
    setfield(r.game.path, "DOORS\\");
    setfield(r.username, "JOHN DOE");
    setfield(r.firstname, "JOHN");
    setfield(r.lastname, "DOE");
    setfield(r.location, "SPRINGFIELD");
    setfield(r.userpassword, "SECRET");
    r.privlevel = 4;
    r.ansi = -1;
    r.userbaud = 2400;
    r.doorbaud = 2400;
    setfield(r.parity, "N");
    r.databits = 8;
    r.stopbits = 1;
    r.timeleft = 30;
    return r;
  }

  static void makelocal(dorparmrecord& r) {
    r.tavernix.comport = platform::kFossilLocalPort;
    r.userbaud = 0;
    r.doorbaud = 0;
  }

  std::string drop(const std::string& name) const { return readfile(scratch / "doors" / name); }
  std::vector<std::string> droplines(const std::string& name) const {
    return splitlines(drop(name));
  }
  // The log without its time stamps (fixed under the test clock anyway).
  std::vector<std::string> loglines() const {
    std::vector<std::string> out;
    for (const std::string& l : splitlines(readfile(scratch / "drops.log")))
      out.push_back(l.size() > 19 ? l.substr(19) : l);
    return out;
  }

  fs::path scratch;
  fs::path saveddir;
  dorparmrecord dp{};
};

}  // namespace dropkit
