#include "platform/watch/watchproto.h"

#include <cstdio>
#include <vector>

#include "platform/host/settings.h"
#include "platform/host/words.h"

namespace platform {

namespace {

constexpr int kCols = 80;
constexpr int kMaxRows = 50;

bool shapefromword(const std::string& w, cursorshape& s) {
  for (cursorshape c : {cursorshape::normal, cursorshape::insert, cursorshape::hidden})
    if (w == cursorshapename(c)) {
      s = c;
      return true;
    }
  return false;
}

// A whole decimal number in [lo, hi], a minus sign allowed.
bool wholenumber(std::string_view s, long lo, long hi, long& v) {
  const bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  long n = 0;
  if (!settingnumber(std::string(s), 0, 999999999, n)) return false;
  if (negative) n = -n;
  if (n < lo || n > hi) return false;
  v = n;
  return true;
}

int hexdigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// So that a node line stays well within kWatchLineMax whatever a field holds.
constexpr std::size_t kFieldMax = 80;

std::string field(std::string_view s, std::size_t most = kFieldMax) {
  std::string out(s.substr(0, most));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return out;
}

std::vector<std::string> splittabs(std::string_view s) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == '\t')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

}  // namespace

// Two bytes a cell, character then attribute, with no separator. The reader works out the length
// as rows * 80 * 2, so f.cells must hold exactly rows * 80 cells; 25 rows make 4000 bytes.
std::string encodeframe(const watchframe& f) {
  std::string out = "frame " + std::to_string(f.rows) + " " + std::to_string(f.row) + " " +
                    std::to_string(f.col) + " " + cursorshapename(f.shape) + "\n";
  out.reserve(out.size() + f.cells.size() * 2);
  for (const cell& c : f.cells) {
    out += static_cast<char>(c.ch);
    out += static_cast<char>(c.attr);
  }
  return out;
}

bool nextmessage(std::string& buf, watchmessage& m) {
  const auto nl = buf.find('\n');
  // A line too long is no line of ours, however it arrived.
  if ((nl == std::string::npos ? buf.size() : nl) > kWatchLineMax) {
    m = watchmessage{};
    buf.clear();
    return true;
  }
  if (nl == std::string::npos) return false;
  const std::string line = buf.substr(0, nl);
  const auto blank = line.find(' ');
  const std::string word = line.substr(0, blank);
  const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
  m = watchmessage{};
  if (word == "frame") {
    const std::vector<std::string> w = linewords(rest);
    long rows = 0, crow = 0, ccol = 0;
    if (w.size() != 4 || !wholenumber(w[0], 1, kMaxRows, rows) ||
        !wholenumber(w[1], 0, rows - 1, crow) || !wholenumber(w[2], 0, kCols - 1, ccol) ||
        !shapefromword(w[3], m.screen.shape)) {
      buf.erase(0, nl + 1);
      return true;  // bad
    }
    const std::size_t need = static_cast<std::size_t>(rows) * kCols * 2;
    if (buf.size() - (nl + 1) < need) return false;  // the cells are still coming
    m.what = watchmessage::frame;
    m.screen.rows = static_cast<int>(rows);
    m.screen.row = static_cast<int>(crow);
    m.screen.col = static_cast<int>(ccol);
    m.screen.cells.resize(need / 2);
    for (std::size_t i = 0; i < need / 2; ++i) {
      m.screen.cells[i].ch = static_cast<uint8_t>(buf[nl + 1 + 2 * i]);
      m.screen.cells[i].attr = static_cast<uint8_t>(buf[nl + 2 + 2 * i]);
    }
    buf.erase(0, nl + 1 + need);
    return true;
  }
  buf.erase(0, nl + 1);
  m.text = rest;
  if (word == "end")
    m.what = watchmessage::end;
  else if (word == "next")
    m.what = watchmessage::next;
  else if (word == "node")
    m.what = watchmessage::node;
  else if (word == "refused")
    m.what = watchmessage::refused;
  else if (word == "done")
    m.what = watchmessage::done;
  return true;
}

bool timechange(std::string_view text, int& minutes) {
  long v = 0;
  if (text.size() < 2 || (text[0] != '+' && text[0] != '-') ||
      !settingnumber(std::string(text.substr(1)), 1, 9999, v))
    return false;
  minutes = static_cast<int>(text[0] == '-' ? -v : v);
  return true;
}

watchrequest parserequest(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  watchrequest r;
  const auto blank = line.find(' ');
  const std::string_view word = line.substr(0, blank);
  const std::string_view rest =
      blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
  if (word == "watch" && rest.empty()) {
    r.what = watchrequest::watch;
  } else if (word == "info" && rest.empty()) {
    r.what = watchrequest::info;
  } else if (word == "door" && !rest.empty()) {
    r.what = watchrequest::door;
    r.arg = field(rest);
  } else if ((word == "send" || word == "send-now") && !rest.empty()) {
    r.what = watchrequest::send;
    r.arg = field(rest, kMessageMax);
    r.now = word == "send-now";
  } else if (word == "time" && timechange(rest, r.minutes)) {
    r.what = watchrequest::time;
  } else if (word == "key" && (rest.size() == 2 || rest.size() == 4)) {
    std::string key;
    for (std::size_t i = 0; i < rest.size(); i += 2) {
      const int hi = hexdigit(rest[i]), lo = hexdigit(rest[i + 1]);
      if (hi < 0 || lo < 0) return r;
      key += static_cast<char>(hi * 16 + lo);
    }
    // An ASCII key, or NUL and a scan code: what the keyboard gives.
    if ((key.size() == 1 && key[0] != '\0') || (key.size() == 2 && key[0] == '\0')) {
      r.what = watchrequest::key;
      r.arg = key;
    }
  }
  return r;
}

std::string keyrequest(std::string_view key) {
  std::string out = "key ";
  char hex[3];
  for (char c : key) {
    // The cast matters for bytes above 127: a negative char would widen to FFFFFFxx, and hex has
    // room for only the first two digits.
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
    out += hex;
  }
  return out + "\n";
}

std::string nodelinetext(const nodeline& n) {
  return std::to_string(n.node) + "\t" + field(n.caller) + "\t" + std::to_string(n.minutes) + "\t" +
         field(n.where) + "\t" + field(n.since);
}

std::string nodeanswertext(const nodeline& n) { return nodelinetext(n) + "\t" + field(n.address); }

bool parsenodeline(std::string_view text, nodeline& n) {
  const std::vector<std::string> f = splittabs(text);
  long node = 0, minutes = 0;
  if ((f.size() != 5 && f.size() != 6) || !wholenumber(f[0], -32768, 32767, node) ||
      !wholenumber(f[2], -99999, 99999, minutes))
    return false;
  n = nodeline{static_cast<int>(node),
               f[1],
               static_cast<int>(minutes),
               f[3],
               f[4],
               f.size() == 6 ? f[5] : std::string()};
  return true;
}

std::string statustext(const nodeline& n, long launcherpid, const std::string& run) {
  std::string door = n.where;
  if (door.compare(0, 5, "door ") == 0) door.erase(0, 5);
  return "node " + std::to_string(n.node) + "\ncaller " + field(n.caller) + "\nminutes " +
         std::to_string(n.minutes) + (door.empty() ? "" : "\ndoor " + field(door)) + "\nsince " +
         field(n.since) + (n.address.empty() ? "" : "\naddress " + field(n.address)) + "\npid " +
         std::to_string(launcherpid) + "\nrun " + field(run) + "\n";
}

bool parsestatus(std::string_view text, nodeline& n, long& launcherpid, std::string& run) {
  n = nodeline{};
  launcherpid = 0;
  run.clear();
  bool havenode = false, havepid = false;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto blank = line.find(' ');
    if (blank == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, blank), value = line.substr(blank + 1);
    long v = 0;
    if (key == "node" && wholenumber(value, -32768, 32767, v)) {
      n.node = static_cast<int>(v);
      havenode = true;
    } else if (key == "caller") {
      n.caller = field(value);
    } else if (key == "minutes" && wholenumber(value, -99999, 99999, v)) {
      n.minutes = static_cast<int>(v);
    } else if (key == "door" && !value.empty()) {
      n.where = "door " + field(value);
    } else if (key == "since") {
      n.since = field(value);
    } else if (key == "address") {
      n.address = field(value);
    } else if (key == "run") {
      run = field(value);
    } else if (key == "pid" && wholenumber(value, 1, 999999999, v)) {
      launcherpid = v;
      havepid = true;
    }
  }
  return havenode && havepid && !run.empty();
}

}  // namespace platform
