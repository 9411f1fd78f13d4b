#include "tavernix/lastfile/lastfile_text.h"

#include <algorithm>

#include "common/helpers.h"
#include "platform/fossil/driver.h"
#include "platform/host/clock.h"
#include "tavernix/fatal.h"
#include "tavernix/lastfile/lastfile_common.h"
#include "tavernix/log.h"

namespace {

constexpr std::size_t kLineKeep = 255;
constexpr int16_t kDefaultLength = 24;

// NUL bytes are dropped wherever they stand and before the trim, so a blank hidden behind a
// closing NUL goes too: "AB \0" gives "AB".
std::string trimline(const std::string& s) {
  const char* junk = " \t";
  std::string t;
  for (char c : s)
    if (c != '\0') t += c;
  const auto b = t.find_first_not_of(junk);
  if (b == std::string::npos) return std::string();
  return t.substr(b, t.find_last_not_of(junk) - b + 1);
}

}  // namespace

// Reads until one line more than maxlines has begun, since only that shows the last wanted line
// has ended; the extra one is cut off at the end. In "a\r\n\nb" the CR ends "a", its LF is skipped
// as the partner, and the next LF ends an empty line, giving "a", "", "b".
std::vector<std::string> filelines(const platform::dosfile& f, std::size_t maxlines,
                                   std::size_t keep) {
  std::vector<std::string> lines(1);
  // Declared outside the block loop so that a pair split across two blocks still ends one line.
  char partner = '\0';  // the other half of a two-byte line end just begun
  char block[4096];
  long at = 0;
  for (long n; lines.size() <= maxlines && at < kCallerFileMost &&
               (n = f.readat(at, block,
                             std::min(static_cast<long>(sizeof block), kCallerFileMost - at))) > 0;
       at += n) {
    for (long i = 0; i < n && lines.size() <= maxlines; ++i) {
      const char c = block[i];
      if (partner != '\0') {
        const bool second = c == partner;
        partner = '\0';
        if (second) continue;
      }
      if (c == '\r' || c == '\n') {
        lines.emplace_back();
        partner = c == '\r' ? '\n' : '\r';
      } else if (lines.back().size() < keep) {
        lines.back() += c;
      }
    }
  }
  // A file of exactly kCallerFileMost bytes was read whole and gets no debug line.
  if (lines.size() <= maxlines && at >= kCallerFileMost && f.size() > kCallerFileMost)
    debugline(f.hostpath() + ": its lines did not end within " + std::to_string(kCallerFileMost) +
              " bytes, read no further");
  if (lines.size() > maxlines) lines.resize(maxlines);
  return lines;
}

std::vector<std::string> readcallerlines(const std::string& name, std::size_t maxlines,
                                         long long& stamp) {
  platform::dosfile f;
  // One search tells both: -1 when not there, 0 when empty.
  if (filesize(name) <= 0 || !f.open(name, platform::filemode::read)) fatal(1, "Cant Find " + name);
  std::vector<std::string> lines = filelines(f, maxlines, kLineKeep);
  stamp = static_cast<long long>(f.openedmtime());
  f.close();
  for (std::string& line : lines) line = trimline(line);
  return lines;
}

std::string lineof(const std::vector<std::string>& lines, int n) {
  if (n < 1 || static_cast<std::size_t>(n) > lines.size()) return std::string();
  return lines[static_cast<std::size_t>(n) - 1];
}

bool leadingnumber(const std::string& s, long& v) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
  long n = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    if (n < 100000000000L) n = n * 10 + (s[i] - '0');  // saturates far beyond any field
  v = negative ? -n : n;
  return true;
}

long numberor(const std::string& s, long lo, long hi, long fallback) {
  long v = 0;
  if (!leadingnumber(s, v) || v < lo || v > hi) return fallback;
  return v;
}

long heldnumber(const std::string& s, long fallback) {
  long v = 0;
  if (!leadingnumber(s, v)) return fallback;
  // A number too large is held at the limit here, where numberor would return its fallback.
  return std::clamp(v, -2147483647L - 1, 2147483647L);
}

int16_t remoteport(const dorparmrecord& dp) {
  const int16_t port = dp.tavernix.comport;
  return port >= 0 && port < platform::kFossilLocalPort ? port : int16_t{0};
}

int16_t comlineport(const dorparmrecord& dp, const std::string& comline, long rate) {
  long com = 0;
  // "com2:" leaves "2:", which reads as 2 and gives index 1. COM256 is out of range and counts as
  // no number.
  if (uppertext(comline).compare(0, 3, "COM") == 0) com = numberor(comline.substr(3), 0, 255, 0);
  if (com >= 1) return static_cast<int16_t>(com - 1);
  return rate == 0 ? platform::kFossilLocalPort : remoteport(dp);
}

void setcallername(dorparmrecord& dp, const std::string& name) {
  // The pointer passed below carries no length, so the name is always cut or padded to 36 bytes.
  std::string field = name.substr(0, 36);
  field.resize(36, ' ');
  setlastusername(dp, reinterpret_cast<const uint8_t*>(field.data()));
}

void setsecurity(dorparmrecord& dp, long level) {
  dp.privlevel = saturate16(level);
  // Made from the stored level, not the argument, so number and text agree.
  setfield(dp.privname, numtext(dp.privlevel));
}

void setminutesleft(dorparmrecord& dp, long long stamp, long minutes) {
  dp.timeleft =
      saturate16(minutesleftsince(stamp, platform::utcseconds(), minutes, dp.tavernix.mintime));
}

void setcallerport(dorparmrecord& dp, int16_t port) {
  // A local port marks the caller local, but a remote port never clears the mark: a session
  // already local keeps the local port.
  if (port == platform::kFossilLocalPort) dp.localcaller = -1;
  dp.tavernix.comport = dp.localcaller != 0 ? platform::kFossilLocalPort : port;
}

void settextdefaults(dorparmrecord& dp) {
  dp.scrwidth = dp.localcols;
  dp.scrlength = kDefaultLength;
  setlinesettings(dp);
  setfield(dp.userpassword, "");
}
