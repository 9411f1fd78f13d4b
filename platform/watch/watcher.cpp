#include "platform/watch/watcher.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/host/clock.h"
#include "platform/host/hostenv.h"
#include "platform/screen/dump.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "platform/watch/consoledir.h"
#include "platform/watch/watchproto.h"

namespace platform {

namespace {

constexpr int kAnswerMs = 3000;    // a node answers at its next wake, well within this
constexpr char kDetachKey = 0x1D;  // Ctrl+]
// The console's own keys while watching: no caller's key, no node's.
const std::string kMessageKey("\0<", 2);  // F2
const std::string kGiveKey("\0=", 2);     // F3
const std::string kTakeKey("\0>", 2);     // F4
constexpr int kKeyMinutes = 5;
// A call that goes on in the node's next run (a door, the menu again) is
// followed: that run publishes the node's socket again within this.
constexpr int kFollowMs = 10000;
constexpr int kFollowStepMs = 50;
constexpr int kFollowIdleMs = 250;  // while a door runs unwatched
constexpr uint8_t kNoteAttr = 0x70;

bool sendall(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // send() may take only part of the bytes, hence the offset. MSG_NOSIGNAL turns a node that
    // went away into a false return; without it SIGPIPE would end the program.
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Read more of the node's stream into buf: false at its end or an error.
bool readmore(int fd, std::string& buf) {
  char chunk[16384];
  for (;;) {
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buf.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
}

// The next whole message within ms: false when none came.
bool awaitmessage(int fd, std::string& buf, watchmessage& m, int ms) {
  // Tries the buffer before it waits, since one read can bring several messages or only part of
  // one. The ms count starts anew after each read.
  while (!nextmessage(buf, m)) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0 || !readmore(fd, buf)) return false;
  }
  return true;
}

// SIGTERM or SIGHUP ends the watch as a detach, so the terminal is given back.
volatile std::sig_atomic_t stopsignalled = 0;

void onstopsignal(int) { stopsignalled = 1; }

// Held back except while waiting, so one cannot slip in before the wait.
void catchstopsignals(sigset_t& waitmask) {
  // The mask from before the block goes to the caller, and ppoll() installs it just for the wait.
  // A signal that comes during drawing stays pending until then.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGHUP);
  ::sigprocmask(SIG_BLOCK, &stops, &waitmask);
  struct sigaction sa {};
  sa.sa_handler = onstopsignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: the wait ends at once
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGHUP, &sa, nullptr);
}

void complain(const std::string& text) { std::fprintf(stderr, "tavernix: %s\n", text.c_str()); }

std::string nodename(int n) { return "node " + std::to_string(n); }

// A connection to node n's socket whose peer is of our uid or root's: the
// descriptor, or -1 with why (empty when there is no socket, or only one
// that a node which died left).
int connectnode(const std::string& dir, int n, std::string& why) {
  why.clear();
  const std::string path = nodesocketpath(dir, n);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return -1;
  if (!S_ISSOCK(st.st_mode)) {
    why = path + ": not a socket";
    return -1;
  }
  if (!trusteduid(st.st_uid)) {
    why = path + ": owned by another user (uid " + std::to_string(st.st_uid) + "); refused";
    return -1;
  }
  const int fd = connectunix(path);
  if (fd < 0) {
    if (errno != ECONNREFUSED && errno != ENOENT) why = path + ": " + std::strerror(errno);
    return -1;
  }
  unsigned uid = 0;
  long pid = 0;
  if (!peeruid(fd, uid, pid) || !trusteduid(uid)) {
    ::close(fd);
    why = path + ": served by another user (uid " + std::to_string(uid) + "); refused";
    return -1;
  }
  return fd;
}

// One request and the node's one-line answer.
enum class answer { none, gone, refused, silent, given };

answer asknode(const std::string& dir, int n, const std::string& request, watchmessage& m,
               std::string& why) {
  const int fd = connectnode(dir, n, why);
  if (fd < 0) return why.empty() ? answer::gone : answer::refused;
  std::string buf;
  const bool answered = sendall(fd, request) && awaitmessage(fd, buf, m, kAnswerMs);
  ::close(fd);
  if (!answered) {
    why = nodesocketpath(dir, n) + ": no answer within " + std::to_string(kAnswerMs / 1000) +
          " seconds";
    return answer::silent;
  }
  if (m.what == watchmessage::refused) {
    why = nodename(n) + " refused: " + m.text;
    return answer::refused;
  }
  return answer::given;
}

// The node line of a status file whose launcher still runs the door; why
// says what was wrong with one that exists.
bool statusline(const std::string& path, nodeline& n, std::string& why) {
  std::string text;
  const int err = readstatusfile(path, text, why);
  if (err == ENOENT) why.clear();
  if (err != 0) return false;
  long pid = 0;
  std::string run;
  // A stale file (its launcher gone, or the pid another run's by now) is no node.
  return parsestatus(text, n, pid, run) && processrun(pid) == run;
}

// What one node is, for the list.
struct nodestate {
  enum { free, running, silent, refused } what = free;
  nodeline line;
  std::string why;
};

nodestate looknode(const std::string& dir, int n) {
  nodestate s;
  watchmessage m;
  const answer a = asknode(dir, n, "info\n", m, s.why);
  if (a == answer::given && m.what == watchmessage::node && parsenodeline(m.text, s.line)) {
    s.what = nodestate::running;
    return s;
  }
  if (a == answer::refused) {
    s.what = nodestate::refused;
    return s;
  }
  if (a == answer::silent || a == answer::given) {
    if (a == answer::given) s.why = nodesocketpath(dir, n) + ": an answer that is no node line";
    s.what = nodestate::silent;
    return s;
  }
  std::string why;
  if (statusline(nodestatuspath(dir, n), s.line, why)) {
    s.what = nodestate::running;
  } else if (!why.empty()) {
    s.what = nodestate::refused;
    s.why = why + "; skipped";
  }
  return s;
}

std::string cut(const std::string& s, std::size_t width) {
  std::string out = s.substr(0, width);
  out.resize(width, ' ');
  return out;
}

// YYYY-MM-DDTHH:MM:SS as MM-DD HH:MM.
std::string shortsince(const std::string& since) {
  return since.size() >= 16 ? since.substr(5, 5) + " " + since.substr(11, 5) : since;
}

std::string tableline(int n, const nodestate& s) {
  std::string number = std::to_string(n);
  std::string line = std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') + number + "  ";
  switch (s.what) {
    case nodestate::free:
      return line + "(free)";
    case nodestate::silent:
      return line + "(not answering)";
    case nodestate::refused:
      return line + "(refused: see above)";
    case nodestate::running:
      break;
  }
  std::string minutes = std::to_string(s.line.minutes);
  if (minutes.size() < 4) minutes.insert(0, 4 - minutes.size(), ' ');
  line += cut(s.line.caller, 20) + "  " + minutes + "  " + cut(s.line.where, 16) + "  " +
          cut(shortsince(s.line.since), 11) + "  " + s.line.address;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::set<int> nodesindir(const std::string& dir, int nodes, std::string& why) {
  std::set<int> numbers;
  for (int n = 1; n <= nodes; ++n) numbers.insert(n);
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) {
    why = dir + ": " + std::strerror(errno);
    return numbers;
  }
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    // The launcher's locks name the board's nodes too.
    for (const char* suffix : {".sock", ".status", ".lock"})
      if (int n = 0; nodenumberof(name, suffix, n)) numbers.insert(n);
  }
  ::closedir(d);
  return numbers;
}

// The area counts from 1, while the cursor position in a frame counts from 0. Needs rows * 80
// cells, row by row, which is what nextmessage() delivers.
void showframe(const watchframe& f) {
  savedcells all;
  all.area = screenrect{1, 1, f.rows, 80};
  all.cells = f.cells;
  screenrestore(all);
  cursorset(f.row, f.col);
  setcursorshape(f.shape);
}

// Ask the node on fd for its screen: fd with the first frame in m, or -1
// with fd closed (m says why when the node answered).
int attach(int fd, std::string& buf, watchmessage& m) {
  if (fd < 0) return -1;
  buf.clear();
  m = watchmessage{};
  if (!sendall(fd, "watch\n") || !awaitmessage(fd, buf, m, kAnswerMs) ||
      m.what != watchmessage::frame) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The node's next run, once it publishes: its descriptor, or -1 when none
// came in time or the sysop detached (Ctrl+], a stop signal) meanwhile.
// While the node's status file names a launcher that still runs (a door
// started bare, or the runner starting) the watch waits for it, saying so.
int follow(const std::string& dir, int n, std::string& buf, watchmessage& m,
           const sigset_t& waitmask, bool& detached) {
  double deadline = monotonicseconds() + kFollowMs / 1000.0;
  bool noted = false;
  for (;;) {
    std::string why;
    const int fd = attach(connectnode(dir, n, why), buf, m);
    if (fd >= 0) return fd;
    if (m.what == watchmessage::refused || !why.empty()) return -1;
    nodeline door;
    const bool launcher = statusline(nodestatuspath(dir, n), door, why);
    if (launcher) {
      deadline = monotonicseconds() + kFollowMs / 1000.0;
      if (!noted) {
        videowrite(" Node " + std::to_string(n) + ": " + door.where +
                       ", not watched here; back with the menu. Ctrl+] detaches ",
                   screenrows(), 1, kNoteAttr);
        screenflush();
        noted = true;
      }
    } else if (monotonicseconds() > deadline) {
      return -1;
    }
    pollfd k{keyfd(), POLLIN, 0};
    const long stepms = launcher ? kFollowIdleMs : kFollowStepMs;
    const timespec step{0, stepms * 1000000L};
    ::ppoll(&k, k.fd >= 0 ? 1 : 0, &step, &waitmask);
    for (std::string key = keypoll(); !key.empty(); key = keypoll())
      if (key.size() == 1 && key[0] == kDetachKey) detached = true;
    // The terminal gone: nobody is left to wait for.
    if (stopsignalled || (k.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) detached = true;
    if (detached) return -1;
  }
}

}  // namespace

int listnodes(const std::string& dir, int nodes, bool plain) {
  const std::string problem = untrusteddir(dir);
  if (!problem.empty()) {
    complain(problem + "; its nodes are not listed");
    return 1;
  }
  std::string why;
  const std::set<int> numbers = nodesindir(dir, nodes, why);
  if (!why.empty()) {
    complain(why);
    return 1;
  }
  std::string out;
  if (!plain && !numbers.empty())
    out = "Node  " + cut("Caller", 20) + "   Min  " + cut("Where", 16) + "  " + cut("Since", 11) +
          "  Address\n";
  int running = 0;
  for (const int n : numbers) {
    const nodestate s = looknode(dir, n);
    if (!s.why.empty()) complain(nodename(n) + ": " + s.why);
    if (s.what == nodestate::running) ++running;
    if (!plain)
      out += tableline(n, s) + "\n";
    else if (s.what == nodestate::running)
      out += nodelinetext(s.line) + "\n";
  }
  std::fputs(out.c_str(), stdout);
  std::fflush(stdout);
  if (running > 0) return 0;
  complain("no caller on any node of " + dir +
           " (the console directory: run this in the board's directory, or give --board DIR)");
  return 1;
}

int asknoderequest(const std::string& dir, int n, const std::string& request) {
  const std::string problem = untrusteddir(dir);
  if (!problem.empty()) {
    complain(problem + "; refused");
    return 1;
  }
  watchmessage m;
  std::string why;
  const answer a = asknode(dir, n, request, m, why);
  if (a == answer::given && m.what == watchmessage::done) {
    std::printf("Node %d: %s\n", n, m.text.c_str());
    std::fflush(stdout);
    return 0;
  }
  if (a == answer::gone) {
    nodeline door;
    std::string unused;
    if (statusline(nodestatuspath(dir, n), door, unused))
      why = nodename(n) + " is in " + door.where + ": its caller is not at the menu";
    else
      why = nodename(n) + " has no caller at the menu in " + dir;
  } else if (a == answer::given) {
    why = nodename(n) + " did not take it (" + m.text + ")";
  }
  complain(why);
  return 1;
}

namespace {

// The line on which the sysop writes a message while watching (F2): over
// the node's last row until Enter sends it or Esc drops it.
struct composer {
  bool on = false;
  std::string text;
};

void showcomposer(const composer& c, const watchframe& f) {
  if (!c.on) return;
  const std::string head = "Message to the caller (Enter sends, Esc drops): ";
  std::string shown = head + c.text;
  if (shown.size() > 79) shown = head.substr(0, 8) + "..." + shown.substr(shown.size() - 68);
  screenfill(screenrect{f.rows, 1, f.rows, 80}, cell{' ', 0x1F});
  videowrite(shown, f.rows, 1, 0x1F);
  cursorset(f.rows - 1, static_cast<int>(shown.size()));
}

// What the console's answer to a request from the watch says, on the
// composer's row until the next screen.
void sendfromwatch(const std::string& dir, int n, const std::string& request, const watchframe& f) {
  watchmessage m;
  std::string why;
  const answer a = asknode(dir, n, request, m, why);
  std::string said = a == answer::given && m.what == watchmessage::done ? m.text : why;
  if (said.empty()) said = "the node did not take it";
  screenfill(screenrect{f.rows, 1, f.rows, 80}, cell{' ', 0x1F});
  videowrite(said.substr(0, 79), f.rows, 1, 0x1F);
}

}  // namespace

int watchnode(const std::string& dir, int n) {
  const std::string problem = untrusteddir(dir);
  if (!problem.empty()) {
    complain(problem + "; refused");
    return 1;
  }
  std::string why;
  int fd = connectnode(dir, n, why);
  if (fd < 0) {
    complain(why.empty() ? nodename(n) + " is not running in " + dir +
                               " (tavernix --nodes lists those that are)"
                         : why);
    return 1;
  }
  if (!::isatty(STDOUT_FILENO)) {
    ::close(fd);
    complain("--watch draws the node's screen: run it on a terminal");
    return 1;
  }
  std::string buf;
  watchmessage m;
  fd = attach(fd, buf, m);
  if (fd < 0) {
    if (m.what == watchmessage::refused)
      complain(nodename(n) + " refused: " + m.text);
    else
      complain(nodename(n) + " did not answer");
    return 1;
  }

  sigset_t waitmask;
  catchstopsignals(waitmask);
  screensetrows(m.screen.rows);
  screenstart(false);
  long keys = 0;
  watchframe last = m.screen;
  composer c;
  showframe(last);
  screenflush();
  screendump(keys);

  std::string how;
  bool detached = false;
  bool open = true;
  while (open && !detached) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {keyfd(), POLLIN, 0}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    if (!inputqueued()) ::ppoll(fds, count, nullptr, &waitmask);
    // A terminal gone (its hang-up, or the signal) ends the watch as a
    // detach: nobody is left to show anything to.
    if (stopsignalled || (count == 2 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)) {
      detached = true;
      break;
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      open = readmore(fd, buf);
      bool drawn = false;
      while (nextmessage(buf, m)) {
        if (m.what == watchmessage::frame) {
          last = m.screen;
          showframe(last);
          drawn = true;
        } else if (m.what == watchmessage::end) {
          how = "the call ended: " + m.text;
          open = false;
          break;
        } else if (m.what == watchmessage::next) {
          // The same call in the node's next run: the watch goes on there.
          const std::string went = m.text;
          ::close(fd);
          fd = follow(dir, n, buf, m, waitmask, detached);
          if (fd < 0) {
            how = "the call went on without a screen to watch: " + went;
            open = false;
            break;
          }
          // The next run's screen may have other rows (a door of the caller's).
          if (m.screen.rows != screenrows()) screensetrows(m.screen.rows);
          last = m.screen;
          showframe(last);
          drawn = true;
        } else if (m.what == watchmessage::bad) {
          how = "the node sent what is not a screen";
          open = false;
          break;
        }
      }
      if (drawn) {
        showcomposer(c, last);
        screenflush();
        screendump(keys);
      }
      if (!open && how.empty()) how = "the node went away";
    }
    for (std::string key = keypoll(); open && !key.empty(); key = keypoll()) {
      ++keys;
      if (c.on) {
        if (key == "\r" && !c.text.empty()) {
          c.on = false;
          // Asked for here: shown in a door's screen too.
          sendfromwatch(dir, n, "send-now " + c.text + "\n", last);
        } else if (key == "\x1b" || key == "\r") {
          c.on = false;
          showframe(last);
        } else if ((key == "\b" || key == "\x7f") && !c.text.empty()) {
          c.text.pop_back();
        } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 && key[0] != 0x7f &&
                   c.text.size() < kMessageMax) {
          c.text += key;
        }
        showcomposer(c, last);
        screenflush();
        screendump(keys);
        continue;
      }
      if (key.size() == 1 && key[0] == kDetachKey) {
        detached = true;
        break;
      }
      if (key == kMessageKey) {
        c = composer{true, ""};
      } else if (key == kGiveKey || key == kTakeKey) {
        sendfromwatch(dir, n,
                      std::string("time ") + (key == kGiveKey ? "+" : "-") +
                          std::to_string(kKeyMinutes) + "\n",
                      last);
      } else if (!sendall(fd, keyrequest(key))) {
        how = "the node went away";
        open = false;
      }
      showcomposer(c, last);
      screenflush();
      screendump(keys);
    }
  }
  ::close(fd);
  screenstop();
  if (detached)
    std::printf("Detached from node %d; the call goes on.\n", n);
  else
    std::printf("Node %d: %s\n", n, how.c_str());
  std::fflush(stdout);
  return 0;
}

}  // namespace platform
