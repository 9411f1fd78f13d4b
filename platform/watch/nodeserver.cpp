#include "platform/watch/nodeserver.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/fossil/driver.h"
#include "platform/host/clock.h"
#include "platform/host/dirlisting.h"
#include "platform/host/dosfile.h"
#include "platform/host/fault.h"
#include "platform/host/sendout.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "platform/wait.h"
#include "platform/watch/consoledir.h"
#include "platform/watch/watchproto.h"

namespace platform {

namespace {

constexpr std::size_t kMaxPeers = 16;
// A watcher that takes nothing of what is waiting for it this long is gone.
constexpr double kStallSeconds = 10;
// The end waits this long at most for the watchers to take the last screen.
constexpr int kEndFlushMs = 500;

struct peer {
  int fd = -1;
  std::string in, out;
  bool watching = false;
  bool dirty = false;       // a newer screen than out holds waits
  bool closeafter = false;  // close once out is sent
  bool readdone = false;    // the peer half-closed after its request
  double waitingsince = 0;  // out became non-empty, or last took bytes
};

struct server {
  bool on = false;
  int listenfd = -1;
  std::string path;
  ino_t ino = 0;  // of our socket, so an end never removes another node's
  dev_t dev = 0;
  std::string dir;
  nodeline info;
  std::string ending;
  bool goeson = false;  // the ending is "next": the call goes on in another run
  watchlogfn log = nullptr;
  std::vector<peer> peers;
  std::string lastframe;
  std::vector<std::string> messages;  // from the sysop, for the caller
  bool indoor = false;                // a door's screen, not the menu, is the caller's
  int minutesgiven = 0;               // by the sysop, not yet counted
  std::vector<std::pair<unsigned, double>> refusedat;  // uid, when last logged
};

server node;

void removesocket();

// An end that skips watchstop() still removes the socket; the screen may be
// gone by then, so no last picture is sent.
struct serverguard {
  ~serverguard() {
    if (!node.on) return;
    for (peer& p : node.peers)
      if (p.fd >= 0) ::close(p.fd);
    if (node.listenfd >= 0) ::close(node.listenfd);
    removesocket();
  }
} guard;

void say(const std::string& line) {
  if (node.log == nullptr) return;
  try {
    node.log(line);
  } catch (const fault&) {
    // The log is the node's, and its failure is not the console's to report.
  }
}

std::string currentframe() {
  watchframe f;
  f.rows = screenrows();
  cursorget(f.row, f.col);
  f.shape = getcursorshape();
  f.cells.reserve(static_cast<std::size_t>(f.rows) * 80);
  for (int r = 1; r <= f.rows; ++r)
    for (int c = 1; c <= screencols(); ++c) f.cells.push_back(screencell(r, c));
  return encodeframe(f);
}

void closepeer(peer& p) {
  if (p.fd < 0) return;
  if (p.watching) screenwatch(false);
  p.watching = false;
  waitunwatch(p.fd);
  ::close(p.fd);
  p.fd = -1;
}

void peerready(int fd, int what, void* context);

// The wait looks for room only while something waits to be sent.
void interest(const peer& p) {
  if (p.fd >= 0)
    waitwatch(p.fd, (p.readdone ? 0 : kWaitRead) | (p.out.empty() ? 0 : kWaitWrite), peerready);
}

void queue(peer& p, const std::string& bytes) {
  if (p.out.empty()) p.waitingsince = monotonicseconds();
  p.out += bytes;
}

// Send what the kernel takes now; a peer that went away is closed.
void pump(peer& p) {
  if (p.fd < 0) return;
  if (!sendpending(p.fd, true, p.out, p.waitingsince)) {
    closepeer(p);
    return;
  }
  if (p.out.empty() && p.dirty) {
    p.dirty = false;
    queue(p, node.lastframe);
    pump(p);
    return;
  }
  if (p.out.empty() && p.closeafter) closepeer(p);
  interest(p);
}

bool anywatcher() {
  for (const peer& p : node.peers)
    if (p.fd >= 0 && p.watching) return true;
  return false;
}

// A newer screen goes out whole; a watcher still taking the last one gets
// it when that is done, so a slow one skips screens rather than piles them.
// False when the screen is as last sent (or nobody watches).
bool publishframe() {
  if (!anywatcher()) return false;
  std::string frame = currentframe();
  if (frame == node.lastframe) return false;
  node.lastframe.swap(frame);
  for (peer& p : node.peers) {
    if (p.fd < 0 || !p.watching) continue;
    if (p.out.empty())
      queue(p, node.lastframe);
    else
      p.dirty = true;
  }
  return true;
}

// A peer refused is logged once a minute per uid: one that retries in a
// loop must not fill the node's log.
constexpr double kRefusalLogSeconds = 60;

void refuse(int fd, unsigned uid, const std::string& why, const std::string& logged) {
  const std::string line = "refused " + why + "\n";
  (void)::send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  ::close(fd);
  const double now = monotonicseconds();
  for (auto& [who, when] : node.refusedat) {
    if (who != uid) continue;
    if (now - when < kRefusalLogSeconds) return;
    when = now;
    say(logged);
    return;
  }
  node.refusedat.emplace_back(uid, now);
  say(logged);
}

void acceptpeers() {
  for (;;) {
    const int fd = ::accept4(node.listenfd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // none waiting (or a peer gone before we took it)
    }
    unsigned uid = 0;
    long pid = 0;
    if (!peeruid(fd, uid, pid)) {
      refuse(fd, ~0u, "no credentials", "Console: refused a peer without credentials");
      continue;
    }
    if (!trusteduid(uid)) {
      refuse(fd, uid, "not the node's user",
             "Console: refused uid " + std::to_string(uid) + " (pid " + std::to_string(pid) +
                 "; its further tries this minute are not logged)");
      continue;
    }
    std::size_t live = 0;
    for (const peer& p : node.peers) live += p.fd >= 0 ? 1 : 0;
    if (live >= kMaxPeers) {
      refuse(fd, uid, "too many watchers",
             "Console: refused uid " + std::to_string(uid) +
                 ", too many watchers (not logged again this minute)");
      continue;
    }
    peer p;
    p.fd = fd;
    node.peers.push_back(p);
    interest(p);
  }
}

void answer(peer& p, const watchrequest& r) {
  switch (r.what) {
    case watchrequest::watch:
      if (!p.watching) {
        p.watching = true;
        screenwatch(true);  // the idle counter is seen: it changes each second
        // To every watcher when the screen changed, this one included.
        if (!publishframe()) queue(p, node.lastframe);
      }
      break;
    case watchrequest::info:
      queue(p, "node " + nodeanswertext(node.info) + "\n");
      p.closeafter = true;
      break;
    case watchrequest::send:
      if (node.indoor && !r.now) {
        queue(p, "refused " + node.info.caller + " is in " + node.info.where +
                     " (--now shows it in the door's screen)\n");
      } else {
        node.messages.push_back(r.arg);
        queue(p, "done the message " + std::string(node.indoor ? "is shown to " : "waits for ") +
                     node.info.caller + (node.indoor ? " in the door\n" : " at the menu\n"));
      }
      p.closeafter = true;
      break;
    case watchrequest::time:
      node.minutesgiven += r.minutes;
      queue(p, "done " + std::string(r.minutes > 0 ? "+" : "") + std::to_string(r.minutes) +
                   " minutes for " + node.info.caller + "\n");
      p.closeafter = true;
      break;
    case watchrequest::key:
      keypush(r.arg);
      break;
    case watchrequest::door:
      node.info.where = "door " + r.arg;
      node.info.since = clockstamp();
      break;
    case watchrequest::bad:
      closepeer(p);
      break;
  }
}

void readpeer(peer& p) {
  char buf[4096];
  // A few reads a wake: a peer that floods must not keep the node from its caller.
  for (int reads = 0; reads < 16; ++reads) {
    const ssize_t n = ::recv(p.fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n == 0 && (p.closeafter || !p.out.empty())) {
      p.readdone = true;  // half-closed after its request: the answer still goes
      return;
    }
    if (n <= 0) {
      closepeer(p);
      return;
    }
    p.in.append(buf, static_cast<std::size_t>(n));
    std::size_t nl;
    while (p.fd >= 0 && (nl = p.in.find('\n')) != std::string::npos) {
      if (nl > kWatchLineMax) break;  // dropped below
      const std::string line = p.in.substr(0, nl);
      p.in.erase(0, nl + 1);
      answer(p, parserequest(line));
    }
    if (p.fd >= 0 && p.in.size() > kWatchLineMax) closepeer(p);
    if (p.fd < 0) return;
  }
}

void dropclosed() {
  std::vector<peer> live;
  for (peer& p : node.peers)
    if (p.fd >= 0) live.push_back(std::move(p));
  node.peers.swap(live);
}

void peerready(int fd, int what, void*) {
  for (peer& p : node.peers) {
    if (p.fd != fd) continue;
    if ((what & (kWaitRead | kWaitHangup)) != 0 && !p.readdone) readpeer(p);
    pump(p);
    break;
  }
  dropclosed();
}

void listenready(int, int, void*) { acceptpeers(); }

// Whether path holds a live socket: a node of this number still runs.
bool socketlive(const std::string& path) {
  const int fd = connectunix(path);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// What holds path, which bind found taken: a socket left by a node that died
// is removed (""); anything else is why the node is not published.
std::string freename(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::string();  // gone meanwhile
  if (!S_ISSOCK(st.st_mode)) return "Console: " + path + " is not a socket; not published";
  if (socketlive(path)) return "Console: another run publishes " + path + "; not published";
  ::unlink(path.c_str());
  return std::string();
}

// 0, or why fd could not be bound to path.
int bindat(int fd, const sockaddr_un& a, unsigned length, const std::string& path) {
  const direntrychange change = direntrychanging(path, true);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), length) != 0) return errno;
  direntrychanged(change, true);
  return 0;
}

bool bindsocket(const std::string& path) {
  sockaddr_un a{};
  unsigned length = 0;
  int dirfd = -1;
  if (!unixaddress(path, &a, length, dirfd)) {
    say("Console: " + path + ": " + std::strerror(errno) + "; not published");
    return false;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    say(std::string("Console: socket: ") + std::strerror(errno));
    if (dirfd >= 0) ::close(dirfd);
    return false;
  }
  // Made 0600 from the start: no moment in which another user could connect.
  const mode_t oldmask = ::umask(0177);
  int err = bindat(fd, a, length, path);
  std::string why;
  // The name is taken: only a socket left by a node that died is replaced.
  if (err == EADDRINUSE) {
    why = freename(path);
    if (why.empty()) err = bindat(fd, a, length, path);
  }
  ::umask(oldmask);
  if (dirfd >= 0) ::close(dirfd);
  if (why.empty() && err == 0 && ::listen(fd, 8) != 0) err = errno;
  if (!why.empty() || err != 0) {
    say(why.empty() ? "Console: " + path + ": " + std::strerror(err) : why);
    ::close(fd);
    return false;
  }
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    node.ino = st.st_ino;
    node.dev = st.st_dev;
  }
  node.listenfd = fd;
  node.path = path;
  waitwatch(fd, kWaitRead, listenready);
  return true;
}

void removesocket() {
  struct stat st {};
  if (!node.path.empty() && ::lstat(node.path.c_str(), &st) == 0 && st.st_ino == node.ino &&
      st.st_dev == node.dev)
    ::unlink(node.path.c_str());
  node.path.clear();
}

}  // namespace

void watchpublish(int n, const std::string& caller, int minutes, watchlogfn log) {
  if (node.on) return;
  node.log = log;
  const std::string dir = consoledir();
  const std::string problem = prepareconsoledir(dir);
  if (!problem.empty()) {
    say("Console: " + problem + "; not published");
    return;
  }
  if (!bindsocket(nodesocketpath(dir, n))) return;
  node.on = true;
  node.dir = dir;
  node.info = nodeline{n, caller, minutes, "menu", clockstamp(), fossilcalleraddress()};
  // The caller is back from the door the last status file named. The kept
  // listing of the directory follows, or the run's next miss there reads it
  // again.
  const std::string status = nodestatuspath(dir, n);
  const direntrychange change = direntrychanging(status);
  if (::unlink(status.c_str()) == 0) direntrychanged(change, false);
}

bool watchpublished() { return node.on; }

void watchminutes(int minutes) { node.info.minutes = minutes; }

void watchhandoff(const std::string& door) {
  if (!node.on) return;
  nodeline status = node.info;
  status.where = "door " + door;
  status.since = clockstamp();
  const long launcher = ::getppid();
  try {
    writehostfile(nodestatuspath(node.dir, status.node),
                  statustext(status, launcher, processrun(launcher)), true);
  } catch (const fault& f) {
    say("Console: " + f.what);
  }
}

bool watchhandedminutes(int n, int& minutes) {
  const std::string dir = consoledir();
  if (!untrusteddir(dir).empty()) return false;
  std::string text, why, run;
  nodeline status;
  long launcher = 0;
  if (readstatusfile(nodestatuspath(dir, n), text, why) != 0 ||
      !parsestatus(text, status, launcher, run) || status.node != n)
    return false;
  if (launcher != ::getppid() || run != processrun(launcher)) return false;
  minutes = status.minutes;
  return true;
}

void watchwhere(const std::string& where) {
  node.info.where = where;
  node.info.since = clockstamp();
}

void watchending(const std::string& how) {
  node.ending = how;
  node.goeson = false;
}

void watchnext(const std::string& how) {
  node.ending = how;
  node.goeson = true;
}

void watchdoorscreen(bool indoor) { node.indoor = indoor; }

bool watchtakemessage(std::string& text) {
  if (node.messages.empty()) return false;
  text = node.messages.front();
  node.messages.erase(node.messages.begin());
  return true;
}

int watchtakeminutes() {
  const int given = node.minutesgiven;
  node.minutesgiven = 0;
  return given;
}

void watchstop() {
  if (!node.on) return;
  node.on = false;
  // The screen is read and encoded only for a watcher to send it to.
  const std::string last = anywatcher() ? currentframe() : std::string();
  const std::string end = (node.goeson ? "next " : "end ") +
                          (node.ending.empty() ? std::string("the node ended") : node.ending) +
                          "\n";
  for (peer& p : node.peers) {
    if (p.fd < 0 || !p.watching) continue;
    p.dirty = false;
    // A screen it is still taking is finished first, so the stream stays whole.
    if (last != node.lastframe || !p.out.empty()) queue(p, last);
    queue(p, end);
    p.closeafter = true;
    pump(p);
  }
  const double deadline = monotonicseconds() + kEndFlushMs / 1000.0;
  for (;;) {
    std::vector<pollfd> fds;
    for (const peer& p : node.peers)
      if (p.fd >= 0 && !p.out.empty()) fds.push_back({p.fd, POLLOUT, 0});
    const double left = deadline - monotonicseconds();
    if (fds.empty() || left <= 0) break;
    ::poll(fds.data(), fds.size(), static_cast<int>(left * 1000) + 1);
    for (peer& p : node.peers) pump(p);
  }
  for (peer& p : node.peers) closepeer(p);
  node.peers.clear();
  if (node.listenfd >= 0) {
    waitunwatch(node.listenfd);
    ::close(node.listenfd);
  }
  node.listenfd = -1;
  removesocket();
}

void watchflush() {
  if (!node.on) return;
  publishframe();
  const double now = monotonicseconds();
  for (peer& p : node.peers) {
    pump(p);
    if (p.fd >= 0 && !p.out.empty() && now - p.waitingsince > kStallSeconds) closepeer(p);
  }
  dropclosed();
}

}  // namespace platform
