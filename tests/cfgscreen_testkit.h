// Driving tavercfg on a pseudo-terminal: keys typed one at a time, each
// waited for until the program has read it and waits again, and the screen
// read back from the picture the program leaves in its TX_SCREENDUMP file.
#pragma once
#include <termios.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e_support.h"

namespace cfge2e {

// Key sequences of an xterm in keypad mode.
namespace keys {
constexpr const char* enter = "\r";
constexpr const char* esc = "\x1b";
constexpr const char* ctrlenter = "\n";  // Ctrl+J
constexpr const char* up = "\x1bOA";
constexpr const char* down = "\x1bOB";
constexpr const char* end = "\x1bOF";
constexpr const char* f1 = "\x1bOP";
constexpr const char* altc =
    "\x1b"
    "c";
constexpr const char* ctrlc = "\x03";
constexpr const char* ins = "\x1b[2~";
}  // namespace keys

struct picture {
  int rows = 0, cursorrow = 0, cursorcol = 0;
  long keys = -1;
  std::string shape;  // the cursor's: normal, insert or hidden
  std::string cells;  // rows x 80 x (character, attribute)

  int ch(int row, int col) const {
    return static_cast<unsigned char>(
        cells[static_cast<std::size_t>(((row - 1) * 80 + col - 1) * 2)]);
  }
  int attr(int row, int col) const {
    return static_cast<unsigned char>(
        cells[static_cast<std::size_t>(((row - 1) * 80 + col - 1) * 2 + 1)]);
  }
  std::string text(int row, int col, int n) const {
    std::string s;
    for (int c = col; c < col + n && c <= 80; ++c) s += static_cast<char>(ch(row, c));
    return s;
  }
  std::string row(int r) const { return text(r, 1, 80); }
  // True when some row shows the text.
  bool shows(const std::string& what) const {
    for (int r = 1; r <= rows; ++r)
      if (row(r).find(what) != std::string::npos) return true;
    return false;
  }
};

inline bool readpicture(const std::string& path, picture& p) {
  if (!e2e::exists(path)) return false;
  const std::string d = e2e::readfile(path);
  const std::size_t nl = d.find('\n');
  if (nl == std::string::npos) return false;
  char shape[16] = {0};
  picture q;
  if (std::sscanf(d.substr(0, nl).c_str(), "rows %d cursor %d %d shape %15s keys %ld", &q.rows,
                  &q.cursorrow, &q.cursorcol, shape, &q.keys) != 5)
    return false;
  q.shape = shape;
  q.cells = d.substr(nl + 1);
  if (q.cells.size() != static_cast<std::size_t>(q.rows * 160)) return false;
  p = q;
  return true;
}

// One run of tavercfg in dir on a terminal of the given size.
class session {
 public:
  explicit session(const e2e::scratchdir& dir, std::vector<std::string> args = {}, int rows = 25,
                   std::vector<std::pair<std::string, std::string>> env = {})
      : term_(rows, 80) {
    dump_ = picdir_.file("screen");
    ::tcgetattr(term_.slave(), &startmode_);
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = std::move(args);
    o.stdinfd = term_.slave();
    o.stdoutfd = term_.slave();
    o.env = {{"TERM", "xterm"}, {"TX_SCREENDUMP", dump_}};
    for (auto& kv : env) o.env.push_back(kv);
    prog_ = std::make_unique<e2e::child>("tavercfg", o);
  }

  // The picture once the program has read `keys` keys and waits again.
  picture waitkeys(long count) {
    picture p;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (readpicture(dump_, p) && p.keys >= count) return p;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "tavercfg did not read key " << count;
    return p;
  }
  // The program waits for its first key (the banner's).
  picture started() { return waitkeys(0); }
  // Type one key and wait until the program has read it and waits again.
  picture press(const std::string& key) {
    term_.type(key);
    return waitkeys(++typed_);
  }
  // Each character of text as a key.
  picture type(const std::string& text) {
    picture p;
    for (char c : text) p = press(std::string(1, c));
    return p;
  }
  // Type the key that ends the program and wait for the end.
  e2e::runresult finish(const std::string& key) {
    term_.type(key);
    return end();
  }
  // End the save dialog with key and answer the closing question with N.
  e2e::runresult finishsave(const std::string& key) {
    press(key);
    return finish(keys::enter);
  }
  e2e::runresult end() {
    e2e::runresult r = prog_->wait();
    EXPECT_TRUE(e2e::endednormally(r)) << r.err;
    return r;
  }
  // What the terminal shows after the program ended.
  std::string lastpicture() { return e2e::lastpicture(term_.shown()); }
  e2e::terminal& term() { return term_; }
  // The terminal's mode before the program started (it changes it at once).
  const termios& startmode() const { return startmode_; }

 private:
  e2e::scratchdir picdir_;  // the picture stays out of the node directory
  std::string dump_;
  e2e::terminal term_;
  termios startmode_{};
  std::unique_ptr<e2e::child> prog_;
  long typed_ = 0;
};

}  // namespace cfge2e
