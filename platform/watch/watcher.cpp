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

bool sendall(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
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

bool processlives(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// The node line of a running node's socket; false when it does not answer.
bool asknode(const std::string& path, int n, std::string& line) {
  const int fd = connectunix(path);
  if (fd < 0) {
    if (errno != ECONNREFUSED && errno != ENOENT)  // refused: left by a node that died
      complain("node " + std::to_string(n) + ": " + path + ": " + std::strerror(errno));
    return false;
  }
  std::string buf;
  watchmessage m;
  const bool answered = sendall(fd, "info\n") && awaitmessage(fd, buf, m, kAnswerMs);
  ::close(fd);
  if (answered && m.what == watchmessage::node) {
    line = m.text;
    return true;
  }
  if (answered && m.what == watchmessage::refused)
    complain("node " + std::to_string(n) + " refused: " + m.text);
  return false;
}

// The node line of a status file whose launcher still runs the door.
bool statusline(const std::string& path, std::string& line) {
  std::string text;
  if (readhostfile(path, text) != 0) return false;
  nodeline n;
  long pid = 0;
  if (!parsestatus(text, n, pid) || !processlives(pid)) return false;
  line = nodelinetext(n);
  return true;
}

void showframe(const watchframe& f) {
  savedcells all;
  all.area = screenrect{1, 1, f.rows, 80};
  all.cells = f.cells;
  screenrestore(all);
  cursorset(f.row, f.col);
  setcursorshape(f.shape);
}

}  // namespace

int listnodes() {
  const std::string dir = consoledir();
  std::set<int> numbers;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      for (const char* suffix : {".sock", ".status"})
        if (const int n = nodenumberof(name, suffix); n >= 0) numbers.insert(n);
    }
    ::closedir(d);
  } else if (errno != ENOENT) {
    complain(dir + ": " + std::strerror(errno));
    return 1;
  }
  for (const int n : numbers) {
    std::string line;
    if (asknode(nodesocketpath(dir, n), n, line) || statusline(nodestatuspath(dir, n), line))
      std::printf("%s\n", line.c_str());
  }
  std::fflush(stdout);
  return 0;
}

int watchnode(int n) {
  if (!::isatty(STDOUT_FILENO)) {
    complain("--watch draws the node's screen: run it on a terminal");
    return 1;
  }
  const std::string path = nodesocketpath(consoledir(), n);
  const int fd = connectunix(path);
  if (fd < 0) {
    const int err = errno;
    complain("node " + std::to_string(n) + " is not running here (" + path + ": " +
             std::strerror(err) + ")");
    return 1;
  }
  std::string buf;
  watchmessage m;
  if (!sendall(fd, "watch\n") || !awaitmessage(fd, buf, m, kAnswerMs) ||
      m.what != watchmessage::frame) {
    ::close(fd);
    if (m.what == watchmessage::refused)
      complain("node " + std::to_string(n) + " refused: " + m.text);
    else
      complain("node " + std::to_string(n) + " did not answer");
    return 1;
  }

  sigset_t waitmask;
  catchstopsignals(waitmask);
  screensetrows(m.screen.rows);
  screenstart(false);
  long keys = 0;
  showframe(m.screen);
  screenflush();
  screendump(keys);

  std::string how;
  bool detached = false;
  bool open = true;
  while (open && !detached) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {keyfd(), POLLIN, 0}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    if (!inputqueued()) ::ppoll(fds, count, nullptr, &waitmask);
    if (stopsignalled) {
      detached = true;
      break;
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      open = readmore(fd, buf);
      bool drawn = false;
      while (nextmessage(buf, m)) {
        if (m.what == watchmessage::frame) {
          showframe(m.screen);
          drawn = true;
        } else if (m.what == watchmessage::end) {
          how = "the call ended: " + m.text;
          open = false;
          break;
        } else if (m.what == watchmessage::bad) {
          how = "the node sent what is not a screen";
          open = false;
          break;
        }
      }
      if (drawn) {
        screenflush();
        screendump(keys);
      }
      if (!open && how.empty()) how = "the node went away";
    }
    for (std::string key = keypoll(); open && !key.empty(); key = keypoll()) {
      if (key.size() == 1 && key[0] == kDetachKey) {
        detached = true;
        break;
      }
      if (!sendall(fd, keyrequest(key))) {
        how = "the node went away";
        open = false;
      }
      ++keys;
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
