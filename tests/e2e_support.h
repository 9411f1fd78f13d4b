// What the end-to-end tests share: scratch directories, record images built
// from the file layouts (byte offsets poked directly, independent of the
// records in common/), a runner for the built programs with a time limit, a
// socket-pair caller and readers of the files the programs write.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace e2e {

// ---------------------------------------------------------------- files

// A fresh directory under $TMPDIR (or /tmp), removed with its contents at the
// end of the test unless TX_KEEP_SCRATCH is set in the environment.
class scratchdir {
 public:
  scratchdir();
  ~scratchdir();
  scratchdir(const scratchdir&) = delete;
  scratchdir& operator=(const scratchdir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const;  // path() + "/" + name
  // Write (create or truncate) a file below the directory; subdirectories of
  // name are created. Returns its full path.
  std::string write(std::string_view name, std::string_view bytes) const;
  std::string write(std::string_view name, const std::vector<uint8_t>& bytes) const;
  std::string mkdir(std::string_view name) const;

 private:
  std::string path_;
};

bool exists(const std::string& path);
// The whole file; empty when it does not exist (check exists() first).
std::string readfile(const std::string& path);
std::vector<uint8_t> readbytes(const std::string& path);
// Names in the directory (no "." or ".."), sorted.
std::vector<std::string> listdir(const std::string& dir);
// Permission bits of the file (e.g. 0600), -1 when missing.
int filemode(const std::string& path);

// The moment of a UTC wall time (the child runs with TZ=UTC, so it is its
// local time too).
std::time_t utc(int year, int month, int day, int hour, int minute, int second);
// Set the file's last-write time (real, as a child run with NO_FAKE_STAT
// sees it).
void stampfile(const std::string& path, std::time_t when);

// ---------------------------------------------------------------- records

// A fixed-length record image. Text is blank-padded to its width (cut when
// longer); bytes never set stay 0, as in a record never assigned.
class image {
 public:
  explicit image(std::size_t length) : bytes(length, 0) {}
  image& i16(std::size_t off, int v);
  image& i32(std::size_t off, long v);
  image& text(std::size_t off, std::size_t width, std::string_view s);
  image& raw(std::size_t off, std::string_view bytes);  // exactly as given
  image& put(std::size_t off, const image& sub);        // a sub-record
  int16_t geti16(std::size_t off) const;
  int32_t geti32(std::size_t off) const;
  std::string gettext(std::size_t off, std::size_t width) const;
  std::string str() const { return std::string(bytes.begin(), bytes.end()); }

  std::vector<uint8_t> bytes;
};

// Byte offsets of the parameter record (564 bytes).
namespace prm {
constexpr std::size_t length = 564;
constexpr std::size_t version = 0, bbstype = 2, bbsname = 4, sysopname = 64, comport = 124,
                      logfile = 126, syspath = 186, ansifile = 246, asciifile = 306, gamefile = 366,
                      prompt = 426, helplevel = 486, task = 488, locked = 490, snoop = 494,
                      debugfile = 496, mintime = 556, reminder = 560, timeout = 562;
}  // namespace prm

// Byte offsets of the games record (293 bytes).
namespace gam {
constexpr std::size_t length = 293;
constexpr std::size_t name = 0, active = 30, offline = 32, option = 92, path = 95, doortype = 155,
                      fossil = 157, maxtime = 159, privil = 161, password = 163, comment = 173,
                      loading = 233;
}  // namespace gam

// Byte offsets of the session record (1592 bytes) as written to exit files.
namespace exitrec {
constexpr std::size_t length = 1592;
constexpr std::size_t area = 0, banner = 40, oneshot = 120, prmfile = 122, tavernix = 202,
                      game = 766, menufile = 1059, username = 1119, firstname = 1155,
                      lastname = 1191, location = 1227, userpassword = 1263, privname = 1279,
                      userhelp = 1285, scrwidth = 1287, scrlength = 1289, privlevel = 1291,
                      formfeed = 1293, calls = 1295, lasttime = 1297, lastdate = 1302,
                      timeused = 1312, tabs = 1314, ansi = 1316, tty = 1318, avatar = 1320,
                      uploaded = 1322, downloaded = 1326, userbaud = 1330, timeleft = 1334,
                      graphics = 1336, netmail = 1344, posted = 1348, lastread = 1352,
                      dataphone = 1356, voicephone = 1366, sysopfirst = 1376, sysoplast = 1412,
                      localrows = 1448, localcols = 1450, desqview = 1452, dvversion = 1454,
                      overwrite = 1464, selection = 1466, fatalcode = 1476, fatalmsg = 1478,
                      doorbaud = 1538, parity = 1542, databits = 1543, stopbits = 1545,
                      statusrow = 1547, debug = 1549, syscalls = 1551, lastcaller = 1555,
                      localcaller = 1590;
}  // namespace exitrec

// A parameter record for a test node: version 2, BBS type 0 (no caller
// file), local port 255, task 1, snoop off, games file "node.gam", the
// configuration program's prompt and limits, everything else blank or NUL.
// Change fields with the image setters.
image nodeprm();
// An active games record with this option, name and door type; no password,
// privilege 0, no time limit, path blank.
image door(std::string_view option, std::string_view name, int doortype);
// The Opus LastUser record (1083 bytes) of John Smith of Springfield, a
// plain-text caller at 2400 bit/s with privilege Normal; his time ends at
// 23:59 (1469 minutes left at 23:30 by the record's clock fields).
image opuscaller();
// The games file image: the records one after another.
std::string gamesfile(const std::vector<image>& records);

// The banner field as the program stores it (80 bytes, blank-padded).
std::string bannerfield();

// When the two images differ: one line per differing byte run naming the
// field of the session record ("menufile @1059: want 'x' got 'y'"); empty when
// they are equal.
std::string exitdiff(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got);

// The exit files in the directory (names starting "txexit"), sorted.
std::vector<std::string> exitfiles(const std::string& dir);
// An exit file as a session record image; a file of the wrong length is a
// test failure, and the image keeps the record's length.
image exitrecord(const std::string& path);

// ---------------------------------------------------------------- programs

std::string bindir();                       // the build directory with the programs
std::string binary(std::string_view name);  // bindir() + "/" + name
std::string sourcedir();

// A connected socket pair: our end stays here, the other end is handed to
// the child as descriptor childfd (a "socket N" port in tavernix.ini).
class socketcaller {
 public:
  explicit socketcaller(int childfd = 3);
  ~socketcaller();
  socketcaller(const socketcaller&) = delete;
  socketcaller& operator=(const socketcaller&) = delete;

  int childfd() const { return childfd_; }
  int childend() const { return theirs_; }  // for the runner
  void send(std::string_view bytes);
  // Everything that arrives until the timeout passes with nothing new, or
  // the other side closes.
  std::string receive(int quietms = 300, int limitms = 5000);
  // Read until the received text contains what (true) or the time is up.
  bool receiveuntil(std::string_view what, std::string& got, int limitms = 20000);
  void hangup();      // close our end: the caller drops carrier
  void closechild();  // close the child's end here once the child has it

 private:
  int mine_ = -1, theirs_ = -1, childfd_;
};

struct runoptions {
  std::vector<std::string> args;  // after the program name
  std::string cwd;                // required: where the node files are
  std::string ini;                // tavernix.ini text, written into the run's own
                                  // directory and named by TAVERNIX_INI when set
  std::vector<std::pair<std::string, std::string>> env;  // added or replaced
  std::string faketime;            // a "faketime -f" time, e.g. "2024-07-05 14:22:09"
  std::string input;               // standard input bytes (default: empty)
  int stdinfd = -1;                // or this descriptor as standard input
  int stdoutfd = -1;               // or this descriptor as standard output (and error
                                   // stays captured)
  socketcaller* caller = nullptr;  // handed over as its childfd
  bool keepcaller = false;         // keep the child's end for later runs (a launcher's call)
  bool ignorehangup = false;       // started with SIGHUP ignored, as under nohup
  int timeoutms = 10000;           // killed and reported as a failure after this
};

struct runresult {
  bool exited = false;  // ended by exit() (not a signal, not killed)
  int status = -1;      // exit status when exited
  int signal = 0;       // the signal that ended it otherwise
  bool timedout = false;
  std::string out, err;  // captured standard output and error
};

// A started program. The environment is built from scratch: PATH, TZ=UTC,
// TERM=dumb, HOME and the XDG directories (XDG_RUNTIME_DIR too, as a login
// session has one) inside a directory of the run's own
// (outside cwd, removed with the child), TAVERNIX_INI (when ini is set), then
// env. Standard output and error go to files there.
class child {
 public:
  child(std::string_view program, const runoptions& opt);
  ~child();  // kills it when still running
  child(const child&) = delete;
  child& operator=(const child&) = delete;

  int pid() const { return pid_; }
  // Wait for the end; after the time limit kill it and report a test failure.
  runresult wait();

 private:
  void reaped();  // the child is gone: what its run left behind goes
  int pid_ = -1;
  bool preloaded_ = false;  // libfaketime runs in it
  int outfd_ = -1, errfd_ = -1;
  std::string rundir_;
  long long deadline_ = 0;
  std::string program_;
};

// The sysop's terminal: a pseudo-terminal of 25 x 80 (or the size given). Hand slave() to the
// child as standard input and output (with TERM=xterm the program draws its
// screen there). A reader thread keeps the terminal's output flowing, so the
// program never blocks on it; shown() is everything drawn so far.
class terminal {
 public:
  explicit terminal(int rows = 25, int cols = 80);
  ~terminal();
  terminal(const terminal&) = delete;
  terminal& operator=(const terminal&) = delete;

  int slave() const { return slave_; }
  void type(std::string_view keys);  // as if typed at the keyboard
  std::string shown() const;
  // Wait until the terminal has shown what (true) or the time is up.
  bool waitfor(std::string_view what, int limitms = 20000) const;

 private:
  struct state;
  int master_ = -1, slave_ = -1;
  state* state_ = nullptr;
};

// The rows as a text file: each followed by the line end.
std::string textlines(const std::vector<std::string>& rows, std::string_view end = "\r\n");

// The text rows a program printed on the terminal after its screen ended
// (the last picture, one line per row, trailing blanks dropped): what follows
// the last escape sequence of shown, with the terminal's CR LF made LF.
std::string lastpicture(const std::string& shown);

// Start, wait, and collect (child + wait).
runresult run(std::string_view program, const runoptions& opt);

// A caller on the child's standard input and output (two pipes): once the
// output shows prompt, keys are typed; seen is everything the child wrote.
struct stdiocall {
  runresult result;
  std::string seen;
};
stdiocall runstdiocaller(std::string_view program, runoptions opt, std::string_view prompt,
                         std::string_view keys);

// Send the started program a signal (under faketime, the wrapper's child):
// once the program catches it (a signal before its handler is in place would
// test nothing), or after a while whatever it does.
void signalprogram(int started, int sig);

// The exit status 0 that every end of the programs gives, not a crash or a hang.
// Use as EXPECT_TRUE(endednormally(r)) << r.err;
bool endednormally(const runresult& r);

// A run of tavernix whose caller hung up before it (his client reset the
// connection it gets on standard input) ends normally as a lost carrier:
// txexit1.$$2 alone in dir.
void expectlostcarrierbeforetherun(runoptions opt, const std::string& dir);

}  // namespace e2e
