/*
 * Runs a program as a child process in a private directory with a made-up environment, talks to it
 * and collects how it ended and what it wrote. Tests build fixed-width little-endian records as
 * images, write them into a scratchdir and pass runoptions to child, which forks in its
 * constructor; wait() reaps the process and reads its output files back. The program can be
 * reached through a socket pair, a pseudo-terminal drained by a reader thread, or a pair of pipes.
 * Waiting is bounded by deadlines on the steady clock, so a program that hangs turns into a test
 * failure.
 */
#include "tests/e2e_support.h"

#include <fcntl.h>
#include <poll.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/loopback_testkit.h"

namespace fs = std::filesystem;

namespace e2e {

namespace {

// The variable only has to exist: even an empty value makes scratchdir and child leave their
// directories behind for a look afterwards.
bool keepscratch() { return std::getenv("TX_KEEP_SCRATCH") != nullptr; }

// mkdtemp replaces the six X's in place, so the pattern is copied into a writable, NUL-terminated
// buffer. An empty TMPDIR counts as unset and gives /tmp.
std::string maketempdir(const char* prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp: " + std::string(strerror(errno)));
  return std::string(buf.data());
}

// Replaces a file that is already there. The mode matters only when the file is created, and the
// umask still applies to it. One write may take fewer bytes than asked, hence the loop.
void writewhole(const std::string& path, std::string_view bytes, mode_t mode = 0644) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) throw std::runtime_error("cannot create " + path + ": " + strerror(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      throw std::runtime_error("cannot write " + path);
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

// The steady clock keeps deadlines right when the wall clock is set during a test.
long long nowms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The backslash is escaped as well, so an escape in the output cannot be mistaken for text: byte
// 1A gives \x1A, while a typed backslash gives \x5C.
std::string printable(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02X", c);
      out += b;
    }
  }
  return out;
}

// In the tables for the two sub-records the offset counts from the start of the sub-record;
// exitfields() adds its place in the session record.
struct fieldname {
  std::size_t off, width;
  const char* name;
};

// Every field of the session record with its width, in file order; the two
// sub-records by their own field names.
std::vector<fieldname> exitfields() {
  // prmfile ends at 122 + 80 = 202 and menufile starts at 1059. The 857 bytes between them are the
  // two sub-records: 564 bytes in prmf (562 + 2) and 293 in gamf (233 + 60).
  static const fieldname top[] = {{0, 40, "area"},          {40, 80, "banner"},
                                  {120, 2, "oneshot"},      {122, 80, "prmfile"},
                                  {1059, 60, "menufile"},   {1119, 36, "username"},
                                  {1155, 36, "firstname"},  {1191, 36, "lastname"},
                                  {1227, 36, "location"},   {1263, 16, "userpassword"},
                                  {1279, 6, "privname"},    {1285, 2, "userhelp"},
                                  {1287, 2, "scrwidth"},    {1289, 2, "scrlength"},
                                  {1291, 2, "privlevel"},   {1293, 2, "formfeed"},
                                  {1295, 2, "calls"},       {1297, 5, "lasttime"},
                                  {1302, 10, "lastdate"},   {1312, 2, "timeused"},
                                  {1314, 2, "tabs"},        {1316, 2, "ansi"},
                                  {1318, 2, "tty"},         {1320, 2, "avatar"},
                                  {1322, 4, "uploaded"},    {1326, 4, "downloaded"},
                                  {1330, 4, "userbaud"},    {1334, 2, "timeleft"},
                                  {1336, 8, "graphics"},    {1344, 4, "netmail"},
                                  {1348, 4, "posted"},      {1352, 4, "lastread"},
                                  {1356, 10, "dataphone"},  {1366, 10, "voicephone"},
                                  {1376, 36, "sysopfirst"}, {1412, 36, "sysoplast"},
                                  {1448, 2, "localrows"},   {1450, 2, "localcols"},
                                  {1452, 2, "desqview"},    {1454, 10, "dvversion"},
                                  {1464, 2, "overwrite"},   {1466, 10, "selection"},
                                  {1476, 2, "fatalcode"},   {1478, 60, "fatalmsg"},
                                  {1538, 4, "doorbaud"},    {1542, 1, "parity"},
                                  {1543, 2, "databits"},    {1545, 2, "stopbits"},
                                  {1547, 2, "statusrow"},   {1549, 2, "debug"},
                                  {1551, 4, "syscalls"},    {1555, 35, "lastcaller"},
                                  {1590, 2, "localcaller"}};
  static const fieldname prmf[] = {{0, 2, "tavernix.version"},      {2, 2, "tavernix.bbstype"},
                                   {4, 60, "tavernix.bbsname"},     {64, 60, "tavernix.sysopname"},
                                   {124, 2, "tavernix.comport"},    {126, 60, "tavernix.logfile"},
                                   {186, 60, "tavernix.syspath"},   {246, 60, "tavernix.ansifile"},
                                   {306, 60, "tavernix.asciifile"}, {366, 60, "tavernix.gamefile"},
                                   {426, 60, "tavernix.prompt"},    {486, 2, "tavernix.helplevel"},
                                   {488, 2, "tavernix.task"},       {490, 4, "tavernix.locked"},
                                   {494, 2, "tavernix.snoop"},      {496, 60, "tavernix.debugfile"},
                                   {556, 4, "tavernix.mintime"},    {560, 2, "tavernix.reminder"},
                                   {562, 2, "tavernix.timeout"}};
  static const fieldname gamf[] = {
      {0, 30, "game.name"},       {30, 2, "game.active"},    {32, 60, "game.offline"},
      {92, 3, "game.option"},     {95, 60, "game.path"},     {155, 2, "game.doortype"},
      {157, 2, "game.fossil"},    {159, 2, "game.maxtime"},  {161, 2, "game.privil"},
      {163, 10, "game.password"}, {173, 60, "game.comment"}, {233, 60, "game.loading"}};
  // The first four entries lie before the sub-records and the rest after them. A field added to
  // top ahead of menufile means changing the 4 here and in the last insert, or the file order is
  // lost.
  std::vector<fieldname> all(std::begin(top), std::begin(top) + 4);
  for (const auto& f : prmf) all.push_back({f.off + exitrec::tavernix, f.width, f.name});
  for (const auto& f : gamf) all.push_back({f.off + exitrec::game, f.width, f.name});
  all.insert(all.end(), std::begin(top) + 4, std::end(top));
  return all;
}

}  // namespace

// ---------------------------------------------------------------- files

scratchdir::scratchdir() : path_(maketempdir("tx-e2e-")) {}

// The error_code form of remove_all reports failure without a filesystem exception, which must not
// leave a destructor.
scratchdir::~scratchdir() {
  if (keepscratch()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string scratchdir::file(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

// Parent directories are made as needed, so a name like doors/dos/n1/DOOR.SYS works in an empty
// scratch directory. Returns the full path of the file.
std::string scratchdir::write(std::string_view name, std::string_view bytes) const {
  const std::string p = file(name);
  fs::create_directories(fs::path(p).parent_path());
  writewhole(p, bytes);
  return p;
}

std::string scratchdir::write(std::string_view name, const std::vector<uint8_t>& bytes) const {
  return write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string scratchdir::mkdir(std::string_view name) const {
  const std::string p = file(name);
  fs::create_directories(p);
  return p;
}

// lstat does not follow links, so a symbolic link counts as existing even when its target is gone.
bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// A file that cannot be opened reads as an empty string, the same as an empty file. Where the
// difference matters, ask exists() as well.
std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> readbytes(const std::string& path) {
  const std::string s = readfile(path);
  return std::vector<uint8_t>(s.begin(), s.end());
}

// Directory order is unspecified, so the names are sorted to let tests compare them with a fixed
// list. A directory that cannot be opened gives an empty list.
std::vector<std::string> listdir(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Returns the permission bits with set-user-ID, set-group-ID and sticky, or -1 when stat fails.
// Unlike exists(), this follows symbolic links.
int filemode(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

// Counts days with the year starting in March, which puts the leap day last, in eras of 400 years
// or 146097 days. For 1970-01-01, y is 1969, era 4, yoe 369 and doy 306: 584388 + 134685 + 92 - 3
// + 306 = 719468, and taking off 719468 leaves day 0. The time zone of the machine plays no part.
std::time_t utc(int year, int month, int day, int hour, int minute, int second) {
  const int y = month <= 2 ? year - 1 : year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * ((month + 9) % 12) + 2) / 5 + day - 1;
  const long long days =
      static_cast<long long>(era) * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
  return static_cast<std::time_t>(days * 86400 + hour * 3600 + minute * 60 + second);
}

// The file clock may count from another epoch than time_t, so the time is carried over as a
// distance from now. The result can be off by about a second, as std::time gives whole seconds.
void stampfile(const std::string& path, std::time_t when) {
  const auto delta = std::chrono::seconds(static_cast<long long>(when - std::time(nullptr)));
  fs::last_write_time(path, fs::file_time_type::clock::now() + delta);
}

// ---------------------------------------------------------------- records

image& image::i16(std::size_t off, int v) {
  // Going through the unsigned type gives two's complement, low byte first on any host: -1 is
  // stored as FF FF. The at() calls throw when the offset lies outside the record.
  const uint16_t u = static_cast<uint16_t>(v);
  bytes.at(off) = static_cast<uint8_t>(u & 0xFF);
  bytes.at(off + 1) = static_cast<uint8_t>(u >> 8);
  return *this;
}

// Same byte order as i16: 2400 is 0x960 and is stored as 60 09 00 00. Bits above the low 32 are
// dropped where long is wider.
image& image::i32(std::size_t off, long v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) bytes.at(off + i) = static_cast<uint8_t>(u >> (8 * i));
  return *this;
}

// Fills the whole width: a short text is padded with blanks and a long one cut, with no terminator
// or length byte. Setting a field again therefore leaves nothing of its old value.
image& image::text(std::size_t off, std::size_t width, std::string_view s) {
  for (std::size_t i = 0; i < width; ++i)
    bytes.at(off + i) = static_cast<uint8_t>(i < s.size() ? s[i] : ' ');
  return *this;
}

// Writes just the bytes given, with no padding, so the neighbouring bytes keep their values.
image& image::raw(std::size_t off, std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) bytes.at(off + i) = static_cast<uint8_t>(s[i]);
  return *this;
}

// Lays a whole sub-record over this one. It has to fit: at() throws at the first byte past the
// end, after the earlier ones were copied.
image& image::put(std::size_t off, const image& sub) {
  for (std::size_t i = 0; i < sub.bytes.size(); ++i) bytes.at(off + i) = sub.bytes[i];
  return *this;
}

// The cast brings the sign back: FF FF is 65535 as an int and becomes -1.
int16_t image::geti16(std::size_t off) const {
  return static_cast<int16_t>(bytes.at(off) | (bytes.at(off + 1) << 8));
}

int32_t image::geti32(std::size_t off) const {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes.at(off + i)) << (8 * i);
  return static_cast<int32_t>(u);
}

// The padding stays in the result, so an expected value has to be padded to the same width. The
// field must lie inside the record, since iterators are not range-checked the way at() is.
std::string image::gettext(std::size_t off, std::size_t width) const {
  return std::string(bytes.begin() + static_cast<long>(off),
                     bytes.begin() + static_cast<long>(off + width));
}

// A base that tests adjust by setting single fields again; dosdoor_e2e_test.cpp, for one, sets
// comport 0 in place of the 255 here.
image nodeprm() {
  image p(prm::length);
  p.i16(prm::version, 2)
      .i16(prm::bbstype, 0)
      .text(prm::bbsname, 60, "Test Node BBS")
      .text(prm::sysopname, 60, "Sam Sysop")
      .i16(prm::comport, 255)
      .text(prm::logfile, 60, "")
      .text(prm::syspath, 60, "")
      .text(prm::ansifile, 60, "menu.ans")
      .text(prm::asciifile, 60, "menu.asc")
      .text(prm::gamefile, 60, "node.gam")
      .text(prm::prompt, 60, "Your Selection ? ")
      .i16(prm::helplevel, -1)
      .i16(prm::task, 1)
      .i32(prm::locked, 0)
      .i16(prm::snoop, 0)
      .i32(prm::mintime, 10)
      .i16(prm::reminder, 60)
      .i16(prm::timeout, 120);
  return p;
}

// The loading text is derived from the name, so "Dungeon" gives "Loading Dungeon"; the other text
// fields, apart from name and option, are left blank.
image door(std::string_view option, std::string_view name, int doortype) {
  image g(gam::length);
  g.text(gam::name, 30, name)
      .i16(gam::active, -1)
      .text(gam::offline, 60, "")
      .text(gam::option, 3, option)
      .text(gam::path, 60, "")
      .i16(gam::doortype, doortype)
      .i16(gam::fossil, 0)
      .i16(gam::maxtime, 0)
      .i16(gam::privil, 0)
      .text(gam::password, 10, "")
      .text(gam::comment, 60, "")
      .text(gam::loading, 60, "Loading " + std::string(name));
  return g;
}

// Offsets 138 and 139 are separate one-byte fields, so they are written with raw(); i16 would set
// both at once. A test that needs another caller replaces the text at 0, which is 36 bytes wide.
image opuscaller() {
  image r(1083);
  r.text(0, 36, "John Smith")
      .text(36, 36, "Springfield")
      .text(72, 16, "SECRET")
      .raw(138, std::string(1, '\x50'))
      .raw(139, std::string(1, '\x05'))
      .raw(172, "\x50\x18")
      .i16(1024, 2400)
      .i16(1042, 59)
      .i16(1044, 23)
      .text(1058, 25, "Tue Dec 31 21:15:00 1991");
  return r;
}

// The records follow one another with no header or separator, so the place of a record in the file
// follows from its index alone.
std::string gamesfile(const std::vector<image>& records) {
  std::string s;
  for (const auto& r : records) s += r.str();
  return s;
}

// resize() pads the text with blanks to 80 bytes, the width exitfields() gives the banner field.
std::string bannerfield() {
  std::string b = "Tavernix V 1.00 10th Jul 91 Written by the Tavernix project developers. ";
  b.resize(80, ' ');
  return b;
}

// rfind with position 0 can match only at the start of the name. The order from listdir() is kept,
// so the result can be compared with a sorted list.
std::vector<std::string> exitfiles(const std::string& dir) {
  std::vector<std::string> v;
  for (const auto& n : listdir(dir))
    if (n.rfind("txexit", 0) == 0) v.push_back(n);
  return v;
}

// A wrong size is reported as a test failure, and the record is then brought to full length. Even
// for a missing file the caller can go on reading fields without at() throwing.
image exitrecord(const std::string& path) {
  image r(exitrec::length);
  r.bytes = readbytes(path);
  EXPECT_EQ(r.bytes.size(), exitrec::length) << path;
  r.bytes.resize(exitrec::length);
  return r;
}

// An empty result means no difference was found. Differences are named by field, with unprintable
// bytes escaped, so that a failing test shows which field is wrong and not just an offset.
std::string exitdiff(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got) {
  std::ostringstream out;
  if (want.size() != got.size())
    out << "size: want " << want.size() << " got " << got.size() << "\n";
  const std::size_t n = std::min(want.size(), got.size());
  for (const auto& f : exitfields()) {
    // A field cut off by the end of the shorter record is left out; the size line above already
    // tells of the difference.
    if (f.off + f.width > n) continue;
    const std::string w(want.begin() + static_cast<long>(f.off),
                        want.begin() + static_cast<long>(f.off + f.width));
    const std::string g(got.begin() + static_cast<long>(f.off),
                        got.begin() + static_cast<long>(f.off + f.width));
    if (w != g)
      out << f.name << " @" << f.off << ": want '" << printable(w) << "' got '" << printable(g)
          << "'\n";
  }
  // Bytes past the known record have no field names, so only the first one that differs is
  // reported.
  for (std::size_t i = exitrec::length; i < n; ++i)
    if (want[i] != got[i]) {
      out << "byte " << i << " beyond the record differs\n";
      break;
    }
  return out.str();
}

// ---------------------------------------------------------------- programs

std::string bindir() { return TX_BIN_DIR; }
std::string binary(std::string_view name) { return bindir() + "/" + std::string(name); }
std::string sourcedir() { return TX_SOURCE_DIR; }

// childfd is the descriptor number the program will find its line on. Both ends are close-on-exec,
// so a second program started by the same test does not inherit them; a stray copy of this end
// would keep the line up after hangup().
socketcaller::socketcaller(int childfd) : childfd_(childfd) {
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
    throw std::runtime_error("socketpair failed");
  mine_ = sv[0];
  theirs_ = sv[1];
}

socketcaller::~socketcaller() {
  hangup();
  closechild();
}

void socketcaller::send(std::string_view bytes) {
  std::size_t done = 0;
  while (mine_ >= 0 && done < bytes.size()) {
    // Without MSG_NOSIGNAL, a program that has closed its end would kill the test with SIGPIPE;
    // this way the send fails and is reported.
    ssize_t n = ::send(mine_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ADD_FAILURE() << "caller send failed: " << strerror(errno);
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

// Collects until the line has been quiet for quietms, limitms have passed in all, or the other
// side closes. It does not tell which of these ended it.
std::string socketcaller::receive(int quietms, int limitms) {
  std::string got;
  const long long end = nowms() + limitms;
  while (mine_ >= 0) {
    const long long left = end - nowms();
    if (left <= 0) break;
    pollfd p{mine_, POLLIN, 0};
    // The shorter wait wins: with quietms 300 and 120 ms left in all, it waits at most 120 ms.
    int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(quietms, left)));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    char buf[4096];
    ssize_t n = ::recv(mine_, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

// Text already in got counts, so what may be found without reading. Whatever arrived in the same
// read after the match is kept in got too, and on a timeout or a closed line got holds all that
// came, for the failure message.
bool socketcaller::receiveuntil(std::string_view what, std::string& got, int limitms) {
  const long long end = nowms() + limitms;
  while (mine_ >= 0 && got.find(what) == std::string::npos) {
    const long long left = end - nowms();
    if (left <= 0) return false;
    pollfd p{mine_, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    char buf[4096];
    ssize_t n = ::recv(mine_, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got.find(what) != std::string::npos;
}

// Setting -1 makes a second call harmless, as the destructor hangs up again. Later sends and
// receives then do nothing.
void socketcaller::hangup() {
  if (mine_ >= 0) ::close(mine_);
  mine_ = -1;
}

// While this process holds a copy of the program's end, the program's exit does not show as end of
// file on the caller's side.
void socketcaller::closechild() {
  if (theirs_ >= 0) ::close(theirs_);
  theirs_ = -1;
}

// Everything that allocates memory is done before the fork. A terminal's reader thread may be
// running, and a lock it held at the fork would stay locked for good in the child.
child::child(std::string_view program, const runoptions& opt) : program_(program) {
  rundir_ = maketempdir("tx-run-");
  const std::string home = rundir_ + "/home";
  fs::create_directories(home + "/.local/share");
  fs::create_directories(home + "/.config");
  writewhole(rundir_ + "/stdin", opt.input);
  if (!opt.ini.empty()) writewhole(rundir_ + "/tavernix.ini", opt.ini);

  // The environment is built from scratch, so settings of the user running the tests do not leak
  // in; PATH and the sanitizer options are the ones taken over.
  std::vector<std::pair<std::string, std::string>> env = {
      {"PATH", std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"},
      {"TZ", "UTC"},
      {"TERM", "dumb"},
      {"LANG", "C.UTF-8"},
      {"HOME", home},
      {"XDG_DATA_HOME", home + "/.local/share"},
      {"XDG_CONFIG_HOME", home + "/.config"},
      // As a login session has it (the console is the node's directory).
      {"XDG_RUNTIME_DIR", rundir_ + "/run"},
  };
  // A sanitized build preloaded with faketime must not insist on coming first.
  std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  env.push_back({"ASAN_OPTIONS",
                 asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0:detect_leaks=0"});
  if (const char* u = std::getenv("UBSAN_OPTIONS")) env.push_back({"UBSAN_OPTIONS", u});
  if (!opt.ini.empty()) env.push_back({"TAVERNIX_INI", rundir_ + "/tavernix.ini"});
  // libfaketime preloaded directly: the faketime wrapper keeps a semaphore
  // named by its pid that a killed run leaves behind, and a later wrapper
  // given the same pid then refuses to start.
  const bool preloadfaketime = !opt.faketime.empty() && !std::string(TX_LIBFAKETIME).empty();
  if (preloadfaketime) {
    preloaded_ = true;
    env.push_back({"LD_PRELOAD", TX_LIBFAKETIME});
    env.push_back({"FAKETIME", opt.faketime});
  }
  // An entry from the options replaces the one of the same name, so no name appears twice:
  // TERM=xterm takes the place of TERM=dumb.
  for (const auto& kv : opt.env) {
    auto it =
        std::find_if(env.begin(), env.end(), [&](const auto& e) { return e.first == kv.first; });
    if (it != env.end())
      it->second = kv.second;
    else
      env.push_back(kv);
  }
  std::vector<std::string> envtext;
  for (const auto& kv : env) envtext.push_back(kv.first + "=" + kv.second);

  std::vector<std::string> argv;
  // A bare name is looked up in the build's program directory. A name with a slash is used as
  // given, and if relative it counts from opt.cwd, since the child changes directory before exec.
  const std::string path =
      program.find('/') == std::string_view::npos ? binary(program) : std::string(program);
  if (!opt.faketime.empty() && !preloadfaketime) argv = {"faketime", "-f", opt.faketime};
  argv.push_back(path);
  argv.insert(argv.end(), opt.args.begin(), opt.args.end());

  // These arrays point into argv and envtext, so neither may be changed between here and the exec.
  std::vector<char*> cargv, cenv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  for (auto& e : envtext) cenv.push_back(e.data());
  cenv.push_back(nullptr);

  const std::string outpath = rundir_ + "/stdout", errpath = rundir_ + "/stderr",
                    inpath = rundir_ + "/stdin";
  const std::string cwd = opt.cwd.empty() ? std::string(".") : opt.cwd;
  const int callerfd = opt.caller ? opt.caller->childend() : -1;
  const int callertarget = opt.caller ? opt.caller->childfd() : -1;
  const bool usefaketime = !opt.faketime.empty() && !preloadfaketime;

  // The time limit runs from the start of the program, not from wait(): what a test spends talking
  // to it comes off the same allowance.
  deadline_ = nowms() + opt.timeoutms;
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Child: only async-signal-safe calls from here on.
    if (::chdir(cwd.c_str()) != 0) _exit(127);
    int in = opt.stdinfd >= 0 ? opt.stdinfd : ::open(inpath.c_str(), O_RDONLY);
    int out = opt.stdoutfd >= 0 ? opt.stdoutfd
                                : ::open(outpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    // Move the caller's end out of the way of the standard descriptors first.
    int cfd = callerfd;
    // If the test itself runs with a standard descriptor closed, the socket may have got number 0,
    // 1 or 2, and the dup2 calls below would overwrite it. F_DUPFD gives a copy numbered 10 or
    // higher.
    if (cfd >= 0 && cfd <= 2) cfd = ::fcntl(cfd, F_DUPFD, 10);
    // dup2 clears close-on-exec on the copy, but it is skipped when the number is already right.
    // The fcntl calls clear the flag in that case too, or exec would close the descriptor.
    if (in != 0) ::dup2(in, 0);
    if (out != 1) ::dup2(out, 1);
    if (err != 2) ::dup2(err, 2);
    ::fcntl(0, F_SETFD, 0);
    ::fcntl(1, F_SETFD, 0);
    ::fcntl(2, F_SETFD, 0);
    if (cfd >= 0) {
      if (cfd != callertarget) ::dup2(cfd, callertarget);
      ::fcntl(callertarget, F_SETFD, 0);
    }
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGHUP, opt.ignorehangup ? SIG_IGN : SIG_DFL);
    // The wrapper is given by bare name and needs a search along PATH; the program itself already
    // has its path.
    if (usefaketime)
      ::execvpe(cargv[0], cargv.data(), cenv.data());
    else
      ::execve(cargv[0], cargv.data(), cenv.data());
    // Reached only when exec failed. _exit leaves out the exit handlers and stream buffers copied
    // from the test process; 127 is the status a shell gives for a command it cannot find.
    _exit(127);
  }
  // The program now has its own copy of the line. Dropping this one lets the caller see end of
  // file when the program ends, unless the test asked to keep it.
  if (opt.caller && !opt.keepcaller) opt.caller->closechild();
}

// libfaketime shares the clock with the run's other processes through a
// semaphore and shared memory named by the pid of the first; that process
// removes them at its end, unless it was killed or replaced itself by exec.
void child::reaped() {
  if (preloaded_) {
    const std::string id = std::to_string(pid_);
    ::shm_unlink(("/faketime_shm_" + id).c_str());
    ::sem_unlink(("/faketime_sem_" + id).c_str());
  }
  // The pid may be given to another process once this one is reaped. With -1 here, neither the
  // destructor nor a second wait() touches it again.
  pid_ = -1;
}

child::~child() {
  // A test that stops early, say at a failed ASSERT, never gets to wait(); the program is killed
  // here so that it does not outlive the test.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int st;
    ::waitpid(pid_, &st, 0);
    reaped();
  }
  if (!keepscratch()) {
    std::error_code ec;
    fs::remove_all(rundir_, ec);
  }
}

// Works once: a second call finds no process and returns an untouched result. waitpid has no time
// limit of its own, so it is asked without blocking every 5 ms until the deadline.
runresult child::wait() {
  runresult r;
  if (pid_ <= 0) return r;
  int st = 0;
  for (;;) {
    pid_t w = ::waitpid(pid_, &st, WNOHANG);
    if (w == pid_) break;
    if (w < 0 && errno != EINTR) break;
    if (nowms() >= deadline_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &st, 0);
      r.timedout = true;
      ADD_FAILURE() << program_ << " did not end in time and was killed";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  reaped();
  // After a timeout neither exited nor signal is set, so that our own SIGKILL does not pass for a
  // crash of the program.
  if (!r.timedout) {
    if (WIFEXITED(st)) {
      r.exited = true;
      r.status = WEXITSTATUS(st);
    } else if (WIFSIGNALED(st)) {
      r.signal = WTERMSIG(st);
    }
  }
  // Output is caught only if it went to the file: with opt.stdoutfd set no such file is made, and
  // out stays empty.
  r.out = readfile(rundir_ + "/stdout");
  r.err = readfile(rundir_ + "/stderr");
  return r;
}

// Shared by the reader thread and the test. The lock guards shown and lastread; stop is atomic
// because the reader looks at it without the lock.
struct terminal::state {
  mutable std::mutex lock;
  std::string shown;
  std::chrono::steady_clock::time_point lastread = std::chrono::steady_clock::now();
  std::atomic<bool> stop{false};
  std::thread reader;
};

terminal::terminal(int rows, int cols) : state_(new state) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
    throw std::runtime_error("no pseudo-terminal");
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ::ioctl(master_, TIOCSWINSZ, &ws);
  // The test keeps this end open for the terminal's whole life. On Linux, reads on the master fail
  // once the last slave is closed, so the terminal would otherwise break when a program ends.
  // O_NOCTTY keeps it from becoming the test's controlling terminal.
  slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("cannot open the pseudo-terminal");
  state_->reader = std::thread([this] {
    char buf[4096];
    // After the stop request one more quiet poll picks up what is left.
    for (int quiet = 0; quiet < 2;) {
      pollfd p{master_, POLLIN, 0};
      // The 20 ms limit lets the thread notice the stop request on a silent terminal; after it,
      // two polls without data take about 40 ms.
      const int r = ::poll(&p, 1, 20);
      if (r > 0 && (p.revents & POLLIN)) {
        // Read under the lock: bytes taken off the terminal are in shown
        // before anyone can see the terminal empty.
        std::lock_guard<std::mutex> g(state_->lock);
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
          state_->shown.append(buf, static_cast<std::size_t>(n));
          state_->lastread = std::chrono::steady_clock::now();
          continue;
        }
      }
      if (state_->stop) ++quiet;
    }
  });
}

terminal::~terminal() {
  // The reader uses master_ and state_, so it must be joined before either goes away.
  state_->stop = true;
  state_->reader.join();
  ::close(slave_);
  ::close(master_);
  delete state_;
}

void terminal::type(std::string_view keys) {
  std::size_t done = 0;
  while (done < keys.size()) {
    const ssize_t n = ::write(master_, keys.data() + done, keys.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ADD_FAILURE() << "cannot type on the terminal: " << strerror(errno);
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

std::string terminal::shown() const {
  // What a program wrote just before it ended may still be on its way to the
  // reader: wait for a quiet moment (bounded) before taking the picture.
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + seconds(2);
  for (;;) {
    {
      // The reader reads and appends under this same lock, so while it is held, nothing pending on
      // the master means that all bytes taken off it are in shown.
      std::lock_guard<std::mutex> g(state_->lock);
      pollfd p{master_, POLLIN, 0};
      const bool pending = ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
      // Both must hold: nothing is waiting, and the last read is more than 60 ms back. If output
      // never pauses, the text so far is returned after 2 seconds.
      if ((!pending && steady_clock::now() - state_->lastread > milliseconds(60)) ||
          steady_clock::now() > deadline)
        return state_->shown;
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
}

// Searches everything shown since the terminal was opened, so a text that appeared earlier matches
// at once. To wait for a repeat, look for something that sets it apart. The text is checked at
// least once, even with a limit of 0.
bool terminal::waitfor(std::string_view what, int limitms) const {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + milliseconds(limitms);
  for (;;) {
    {
      std::lock_guard<std::mutex> g(state_->lock);
      if (state_->shown.find(what) != std::string::npos) return true;
    }
    if (steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
}

// The last row gets the line end as well; no rows give an empty string.
std::string textlines(const std::vector<std::string>& rows, std::string_view end) {
  std::string s;
  for (const std::string& row : rows) s.append(row).append(end);
  return s;
}

// Returns the text after the last escape sequence, with CR LF turned into LF. For ESC [2;5H
// followed by ok CR LF, the scan skips 2;5 and stops at H, the final byte, and the result is ok
// LF. Without an escape the whole text is returned.
std::string lastpicture(const std::string& shown) {
  std::size_t at = 0;
  const std::size_t esc = shown.rfind('\x1b');
  if (esc != std::string::npos) {
    at = esc + 1;
    if (at < shown.size() && shown[at] == '[') {
      ++at;
      // Bytes from 0x40 to 0x7E end a control sequence; digits and semicolons lie below that. A
      // sequence cut off at the end of the text leaves an empty picture.
      while (at < shown.size() && (static_cast<unsigned char>(shown[at]) < 0x40 ||
                                   static_cast<unsigned char>(shown[at]) > 0x7E))
        ++at;
    }
    if (at < shown.size()) ++at;  // the final byte
  }
  std::string text;
  // Only a CR directly before a LF is dropped; a lone one moves the cursor and stays in the text.
  for (std::size_t i = at; i < shown.size(); ++i)
    if (!(shown[i] == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n')) text += shown[i];
  return text;
}

runresult run(std::string_view program, const runoptions& opt) {
  child c(program, opt);
  return c.wait();
}

// Plays a caller on standard input and output: reads up to the prompt, types the keys, then reads
// to the end. opt is taken by value because its descriptors are replaced by the pipe ends.
stdiocall runstdiocaller(std::string_view program, runoptions opt, std::string_view prompt,
                         std::string_view keys) {
  int in[2], out[2];
  stdiocall call;
  if (::pipe(in) != 0) return call;
  if (::pipe(out) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return call;
  }
  opt.stdinfd = in[0];
  opt.stdoutfd = out[1];
  child c(program, opt);
  ::close(in[0]);
  ::close(out[1]);
  // A program that hangs must not hold the test: past the time limit the
  // reading stops, and wait() kills it and reports the hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(opt.timeoutms);
  // Returns false at end of file, on an error and past the deadline, which is what ends both loops
  // below.
  const auto readsome = [&]() {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{out[0], POLLIN, 0};
    int ready = 0;
    while (left.count() > 0 && (ready = ::poll(&p, 1, static_cast<int>(left.count()))) < 0 &&
           errno == EINTR) {
    }
    if (ready <= 0) return false;
    char buf[4096];
    const ssize_t k = ::read(out[0], buf, sizeof buf);
    if (k <= 0) return false;
    call.seen.append(buf, static_cast<std::size_t>(k));
    return true;
  };
  // The loop also stops when the program ends or time runs out before the prompt; the keys are
  // then typed regardless.
  while (call.seen.find(prompt) == std::string::npos && readsome()) {
  }
  if (::write(in[1], keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
    ADD_FAILURE() << "could not type " << keys;
  // The output is drained before wait(), since a program blocked on a full pipe would never end.
  while (readsome()) {
  }
  // The writing end of the input stays open until the program is gone, so it has to end because of
  // the keys and not because its input ran out.
  call.result = c.wait();
  ::close(in[1]);
  ::close(out[0]);
  return call;
}

namespace {

// The process's mask of caught signals has sig.
bool catches(int pid, int sig) {
  // SigCgt is a hexadecimal mask in which signal n has bit n - 1: SIGTERM, 15, is bit 14, so 4000
  // means it is caught. A process that is gone has no status file, which gives false.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0)
      return ((std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1) != 0;
  return false;
}

}  // namespace

// Waits until the program has its handler in place, since a signal sent earlier would take its
// default action, which for most signals ends the process. After 10 seconds the signal is sent
// anyway, and the test shows what comes of it.
void signalprogram(int started, int sig) {
  const std::string proc = "/proc/" + std::to_string(started);
  int target = started;
  const long long until = nowms() + 10000;
  while (nowms() < until) {
    std::string name;
    std::ifstream(proc + "/comm") >> name;
    // Looked up afresh each round, as the process changes its name at exec and the wrapper's child
    // appears only later.
    target = started;
    if (name == "faketime") {  // it runs the program as its only child
      int kid = 0;
      if (std::ifstream(proc + "/task/" + std::to_string(started) + "/children") >> kid)
        target = kid;
    }
    // A wrapper with no child yet is not the program, so its own handlers do not count.
    if (target != started || name != "faketime")
      if (catches(target, sig)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(target, sig);
}

bool endednormally(const runresult& r) { return r.exited && r.status == 0 && !r.timedout; }

void expectlostcarrierbeforetherun(runoptions opt, const std::string& dir) {
  int client = -1, server = -1;
  ASSERT_TRUE(loopbackkit::tcppair(client, server));
  // The connection is reset before the program starts, so it finds its line already dead at its
  // first use.
  ASSERT_TRUE(loopbackkit::resetbyclient(client, server));
  opt.stdinfd = server;
  const runresult r = run("tavernix", opt);
  ::close(server);
  EXPECT_TRUE(endednormally(r)) << r.err;
  ASSERT_EQ(exitfiles(dir), std::vector<std::string>{"txexit1.$$2"});
  // gettext() keeps the blanks, so the expected message is padded to 60 bytes through an image as
  // well.
  EXPECT_EQ(exitrecord(dir + "/txexit1.$$2").gettext(exitrec::fatalmsg, 60),
            image(60).text(0, 60, "Carrier lost").str());
}

}  // namespace e2e
