#include "platform/fossil/driver.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/fossil/port.h"
#include "platform/fossil/socketcheck.h"
#include "platform/host/clock.h"
#include "platform/host/sendout.h"
#include "platform/host/settings.h"
#include "platform/screen/screen.h"

namespace platform {

namespace {

constexpr uint8_t kRevision = 5;
constexpr uint8_t kFormFeed = 0x0C;
const char* const kHomeAndClear = "\x1b[H\x1b[2J";

// The open ports. Never destroyed: the restore at exit reaches them, and it
// may run after every static object is gone.
std::map<int, std::unique_ptr<fossilport>>& ports() {
  static auto* const p = new std::map<int, std::unique_ptr<fossilport>>;
  return *p;
}

fossilport* findport(int port) {
  auto it = ports().find(port);
  return it == ports().end() ? nullptr : it->second.get();
}

const fossilbackend* backendfor(const std::string& kind) {
  static const fossilbackend* const table[] = {&stdiobackend, &socketbackend, &listenbackend,
                                               &serialbackend};
  for (const fossilbackend* b : table)
    if (kind == b->kind) return b;
  return nullptr;
}

// Wait up to ms for one descriptor to become writable (or readable).
void waitfd(int fd, int ms, bool forinput = false) {
  pollfd f{fd, static_cast<short>(forinput ? POLLIN : POLLOUT), 0};
  ::poll(&f, 1, ms);
}

// What was received before the line dropped stays readable.
void markgone(fossilport& p) {
  p.lost = true;
  p.out.clear();
}

// Hand pending output to the kernel, as much as it takes without blocking.
void pumpout(fossilport& p) {
  if (!p.lost && !sendpending(p.outfd, p.issocket, p.out, p.lastprogress)) markgone(p);
  if (!p.lost && !p.out.empty() && monotonicseconds() - p.lastprogress > kFossilStallSeconds)
    markgone(p);
}

void putreply(fossilport& p, const std::string& reply) {
  // Negotiation answers are few; a caller that floods requests without
  // reading gets no more once the buffer is over its bound.
  if (!reply.empty() && p.out.size() < kFossilOutSize + 512) {
    if (p.out.empty()) p.lastprogress = monotonicseconds();
    p.out += reply;
  }
}

// Take what the kernel holds for us, up to the room in the input ring.
void pumpin(fossilport& p) {
  uint8_t buf[kFossilInSize];
  // Bytes an rlogin line holds back (a window-size message begun) may come
  // out with the next read: the ring keeps room for them.
  while (!p.lost && p.incount + p.window.count < kFossilInSize) {
    const std::size_t room = kFossilInSize - p.incount - p.window.count;
    ssize_t n = ::read(p.infd, buf, room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {  // end of file, EIO, a reset connection: the caller is gone
      markgone(p);
      break;
    }
    fossilreceived(p, buf, static_cast<std::size_t>(n));
    // The kernel had no more: what comes later wakes the next wait.
    if (static_cast<std::size_t>(n) < room) break;
  }
}

// A BBS ends a node with SIGHUP or SIGTERM: on every backend that is the
// caller gone, seen at the next service (the signal also cuts a wait short).
volatile std::sig_atomic_t hangupsignal = 0;
bool catchinghangups = false;
bool caughtforrun = false;  // fossilcatchhangups: never given back
struct sigaction hupbefore {};
struct sigaction termbefore {};

void onhangupsignal(int) { hangupsignal = 1; }

// Whatever was inherited: a BBS under nohup passes SIGHUP on ignored, and a
// blocked signal would never arrive. Restarting calls keep a signal that
// comes during file work from failing it; a wait is cut short all the same.
void catchhangups() {
  if (catchinghangups) return;
  catchinghangups = true;
  hangupsignal = 0;
  struct sigaction sa {};
  sa.sa_handler = onhangupsignal;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGHUP, &sa, &hupbefore);
  ::sigaction(SIGTERM, &sa, &termbefore);
  sigset_t both;
  sigemptyset(&both);
  sigaddset(&both, SIGHUP);
  sigaddset(&both, SIGTERM);
  ::sigprocmask(SIG_UNBLOCK, &both, nullptr);
}

// Once the last port is closed the signals are what they were, unless the
// program holds them for its whole run.
void releasehangups() {
  if (!catchinghangups || caughtforrun || !ports().empty()) return;
  ::sigaction(SIGHUP, &hupbefore, nullptr);
  ::sigaction(SIGTERM, &termbefore, nullptr);
  catchinghangups = false;
}

// An output side of its own (standard output) can close while we only wait
// for input: the reader of a pipe gone, a terminal hung up.
bool outputclosed(const fossilport& p) {
  if (p.outfd == p.infd || p.outfd < 0) return false;
  pollfd f{p.outfd, 0, 0};
  return ::poll(&f, 1, 0) > 0 && (f.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
}

void service(fossilport& p) {
  pumpin(p);
  pumpout(p);
  if (!p.lost && (hangupsignal != 0 || !p.backend->carrier(p) || outputclosed(p))) markgone(p);
  p.lastlook = monotonicseconds();
}

// What a look found stays true for a moment: whatever arrives since wakes
// the next wait at once, so looking again in the same pass finds nothing.
constexpr double kLookFreshSeconds = 0.02;

void look(fossilport& p) {
  if (monotonicseconds() - p.lastlook >= kLookFreshSeconds)
    service(p);
  else if (!p.lost && hangupsignal != 0)
    markgone(p);
}

std::string& failure() {
  static std::string why;
  return why;
}

void restoreall();

// The ports to give back at any end. Built before the restore at exit is
// registered and never destroyed, so that restore always finds it whole.
std::vector<fossilport*>& remembered() {
  static auto* const v = [] {
    auto* made = new std::vector<fossilport*>;
    std::atexit(restoreall);
    return made;
  }();
  return *v;
}

void restore(fossilport& p) {
  if (p.savedtermios) {
    ::tcsetattr(p.termiosfd, TCSANOW, &p.termiosbefore);
    p.savedtermios = false;
  }
  // Output first: when both share one open file, the input's are the older.
  if (p.outfd != p.infd) fossilrestoreflags(p.outfd, p.savedoutflags);
  fossilrestoreflags(p.infd, p.savedinflags);
  p.savedinflags = p.savedoutflags = -1;
}

// An end that skips closing the port still hands the kernel what waits, as
// far as it takes it now: held output goes as it would have without the hold.
void restoreall() {
  for (fossilport* p : remembered()) {
    pumpout(*p);
    restore(*p);
  }
}

void closeport(int port) {
  auto it = ports().find(port);
  if (it == ports().end()) return;
  fossilport& p = *it->second;
  p.backend->close(p);
  restore(p);
  if (p.ownfds) {
    ::close(p.infd);
    if (p.outfd != p.infd) ::close(p.outfd);
  }
  fossilforget(&p);
  ports().erase(it);
  releasehangups();
}

}  // namespace

fossilport* fossilfindport(int port) { return findport(port); }

void fossilreceived(fossilport& p, const uint8_t* bytes, std::size_t n) {
  std::string data;
  if (p.telnet) {
    std::string reply;
    telnetinput(p.tn, bytes, n, data, reply);
    putreply(p, reply);
  } else if (p.rlogin) {
    rloginfilter(p.window, bytes, n, data);
  } else {
    data.assign(reinterpret_cast<const char*>(bytes), n);
  }
  if (p.utf8) {
    std::string cp437;
    utf8cp437(p.fromcaller, reinterpret_cast<const uint8_t*>(data.data()), data.size(), cp437);
    data.swap(cp437);
  }
  // Neither layer makes more bytes than it was given, and callers give no
  // more than the ring's room.
  for (char c : data) {
    if (p.incount == kFossilInSize) break;
    p.in[(p.inhead + p.incount) % kFossilInSize] = static_cast<uint8_t>(c);
    ++p.incount;
  }
}

void fossilqueue(fossilport& p, const std::string& bytes) {
  if (p.lost || bytes.empty()) return;
  if (p.out.empty()) p.lastprogress = monotonicseconds();
  p.out += bytes;
  pumpout(p);
}

bool fossilhangupsignalled() { return hangupsignal != 0; }

void fossilcatchhangups() {
  catchhangups();
  caughtforrun = true;
}

bool fossilnonblock(int fd, int& saved) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  saved = flags;
  return ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

void fossilrestoreflags(int fd, int saved) {
  if (fd >= 0 && saved >= 0) ::fcntl(fd, F_SETFL, saved);
}

bool fossilrefuse(const std::string& reason) {
  failure() = reason;
  return false;
}

bool fossilrefuseerrno(const std::string& what, int err) {
  return fossilrefuse(what + ": " + std::strerror(err));
}

std::string fossilfailure() { return failure(); }

void fossilremember(fossilport* p) { remembered().push_back(p); }

void fossilforget(fossilport* p) {
  auto& v = remembered();
  for (auto it = v.begin(); it != v.end(); ++it)
    if (*it == p) {
      v.erase(it);
      break;
    }
}

uint16_t fossilinit(int port, uint8_t& revision) {
  revision = 0;
  if (port == kFossilLocalPort) {
    revision = kRevision;
    return kFossilSignature;
  }
  if (fossilport* p = findport(port)) {  // already ours: a fresh start of the same line
    p->incount = 0;
    revision = kRevision;
    return kFossilSignature;
  }
  return fossilinitwith(port, settings().port(port), revision);
}

uint16_t fossilinitwith(int port, const portsetting& s, uint8_t& revision) {
  revision = 0;
  if (findport(port) != nullptr) return fossilinit(port, revision);
  std::signal(SIGPIPE, SIG_IGN);
  failure().clear();
  const fossilbackend* b = backendfor(s.kind);
  if (b == nullptr) return 0;
  auto p = std::make_unique<fossilport>();
  p->backend = b;
  p->utf8 = s.utf8;
  p->rlogin = s.rlogin;
  p->lastprogress = monotonicseconds();
  fossilremember(p.get());
  catchhangups();  // before opening: a listen backend waits for its caller
  if (!b->open(*p, s)) {
    if (failure().empty()) failure() = "cannot open the line";
    failure() = "[ports] " + s.line + ": " + failure();
    restore(*p);
    if (p->ownfds) {
      if (p->infd >= 0) ::close(p->infd);
      if (p->outfd >= 0 && p->outfd != p->infd) ::close(p->outfd);
    }
    fossilforget(p.get());
    releasehangups();
    return 0;
  }
  ports()[port] = std::move(p);
  revision = kRevision;
  return kFossilSignature;
}

void fossildeinit(int port) {
  fossilport* p = findport(port);
  if (p == nullptr) return;
  // What is still buffered is the driver's to deliver: give it a moment.
  const double until = monotonicseconds() + 2.0;
  while (!p->lost && !p->out.empty() && monotonicseconds() < until) {
    waitfd(p->outfd, 50);
    pumpout(*p);
  }
  closeport(port);
}

void fossilsetline(int port, uint8_t parms) {
  if (fossilport* p = findport(port)) p->backend->setline(*p, parms);
}

uint8_t fossilreceive(int port) {
  fossilport* p = findport(port);
  if (p == nullptr) return 0;
  if (p->incount == 0) look(*p);
  while (p->incount == 0 && !p->lost) {  // function 02h waits, but not past a lost line
    pumpout(*p);
    waitfd(p->infd, 100, true);
    service(*p);
  }
  if (p->incount == 0) return 0;
  const uint8_t c = p->in[p->inhead];
  p->inhead = (p->inhead + 1) % kFossilInSize;
  --p->incount;
  return c;
}

uint16_t fossilreadblock(int port, uint8_t* data, uint16_t count) {
  fossilport* p = findport(port);
  if (p == nullptr) return 0;
  if (p->incount == 0) look(*p);
  uint16_t taken = 0;
  while (taken < count && p->incount > 0) {
    data[taken++] = p->in[p->inhead];
    p->inhead = (p->inhead + 1) % kFossilInSize;
    --p->incount;
  }
  return taken;
}

uint16_t fossilstatus(int port) {
  fossilport* p = findport(port);
  if (p == nullptr) return kFossilStatusAlways;
  look(*p);
  uint16_t status = kFossilStatusAlways;
  if (!p->lost) status |= kFossilStatusCarrier;
  if (p->incount > 0) status |= kFossilStatusInput;
  if (p->out.size() < kFossilOutSize) status |= kFossilStatusOutputRoom;
  if (p->out.empty()) status |= kFossilStatusOutputEmpty;
  return status;
}

void fossilpurgeout(int port) {
  if (fossilport* p = findport(port)) p->out.clear();
}

void fossilpurgein(int port) {
  fossilport* p = findport(port);
  if (p == nullptr) return;
  pumpin(*p);  // negotiation in flight is still answered
  p->incount = 0;
  p->inhead = 0;
}

void fossilflowcontrol(int port, uint8_t mode) {
  if (fossilport* p = findport(port)) p->backend->flow(*p, mode);
}

void fossilsetcursor(uint8_t row, uint8_t col) { cursorset(row, col); }

void fossilgetcursor(uint8_t& row, uint8_t& col) {
  int r = 0, c = 0;
  cursorget(r, c);
  row = static_cast<uint8_t>(r);
  col = static_cast<uint8_t>(c);
}

uint16_t fossilwriteblock(int port, const uint8_t* data, uint16_t count) {
  fossilport* p = findport(port);
  if (p == nullptr) return count;
  if (p->out.size() + std::min<std::size_t>(count, kFossilBlockMax) > kFossilOutSize) pumpout(*p);
  if (p->lost) return count;  // nobody is listening: the bytes go nowhere
  if (p->out.empty()) p->lastprogress = monotonicseconds();
  const std::size_t limit = std::min(p->out.size() + kFossilBlockMax, kFossilOutSize);
  uint16_t taken = 0;
  std::string wide;  // one byte's form on a UTF-8 line (never holds 255, so never a telnet IAC)
  while (taken < count) {
    if (!p->utf8) {
      // A run of bytes that go as they are, up to the next one to double.
      const std::size_t room = limit - std::min(limit, p->out.size());
      const std::size_t most = std::min<std::size_t>(count - taken, room);
      const void* iac = p->telnet ? std::memchr(data + taken, kTelnetIac, most) : nullptr;
      const std::size_t run =
          iac ? static_cast<std::size_t>(static_cast<const uint8_t*>(iac) - (data + taken)) : most;
      p->out.append(reinterpret_cast<const char*>(data) + taken, run);
      taken = static_cast<uint16_t>(taken + run);
      if (iac == nullptr || run + 2 > room) break;
      p->out.append(2, static_cast<char>(kTelnetIac));
      ++taken;
      continue;
    }
    const uint8_t b = data[taken];
    if (p->utf8 && (b >= 0x80 || b == kFormFeed)) {
      wide.clear();
      if (b == kFormFeed)
        wide = kHomeAndClear;  // a BBS client clears on a form feed, a plain terminal does not
      else
        appendutf8(wide, cp437unicode(b));
      if (p->out.size() + wide.size() > limit) break;
      p->out += wide;
    } else {
      const bool iac = p->telnet && b == kTelnetIac;
      if (p->out.size() + (iac ? 2 : 1) > limit) break;
      p->out.push_back(static_cast<char>(b));
      if (iac) p->out.push_back(static_cast<char>(kTelnetIac));
    }
    ++taken;
  }
  // A block taken whole goes out now, as a driver sends in the background;
  // a part of a longer one waits for the rest, up to the buffer's size, so
  // a long text leaves in a few large sends.
  if (taken == count && !p->hold) pumpout(*p);
  return taken;
}

void fossilholdoutput(int port, bool hold) {
  fossilport* p = findport(port);
  if (p == nullptr) return;
  p->hold = hold;
  if (!hold) pumpout(*p);
}

void fossilwaitoutput(int port, int ms) {
  fossilport* p = findport(port);
  if (p == nullptr || p->lost || p->out.empty()) return;
  pumpout(*p);
  if (p->lost || p->out.empty()) return;
  waitfd(p->outfd, ms);
  service(*p);
}

fossilwatch fossilwatchfds() {
  fossilwatch w;
  for (auto& [index, p] : ports()) {
    (void)index;
    const bool waslost = p->lost;
    pumpout(*p);  // what the program queued goes out before it waits
    // A line that send found gone is a hang-up the program has yet to see.
    if (p->lost && !waslost) w.inputready = true;
    if (p->lost) continue;
    // A hang-up signal that came before the wait must not wait its time out.
    if (p->incount > 0 || hangupsignal != 0) w.inputready = true;
    if (p->incount < kFossilInSize) w.infd = p->infd;
    w.outfd = p->outfd;
    w.outputpending = !p->out.empty();
    if (p->backend == &serialbackend && !p->ignoredcd) w.carrierpolled = true;
  }
  return w;
}

std::string fossilcalleraddress() {
  for (auto& [index, p] : ports()) {
    (void)index;
    if (!p->lost) return p->peerknown ? p->peeraddress : peeraddressof(p->infd);
  }
  return std::string();
}

void fossilservice() {
  for (auto& [index, p] : ports()) {
    (void)index;
    service(*p);
  }
}

}  // namespace platform
