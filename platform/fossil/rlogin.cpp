// The rlogin handshake and window-size messages (RFC 1282).
#include "platform/fossil/rlogin.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fossil/driver.h"
#include "platform/fossil/port.h"
#include "platform/host/clock.h"

namespace platform {

namespace {

constexpr uint8_t kWindowMagic[4] = {0xFF, 0xFF, 's', 's'};
constexpr std::size_t kWindowLength = 12;
constexpr std::size_t kHandshakeMost = 1 + 3 * (kRloginFieldMost + 1);

bool heldmatches(const rloginwindow& w) {
  const std::size_t n = w.count < 4 ? w.count : 4;
  return std::memcmp(w.held, kWindowMagic, n) == 0;
}

int net16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

bool tcpsocket(int fd) {
  int protocol = 0;
  socklen_t len = sizeof protocol;
  return ::getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &protocol, &len) == 0 && protocol == IPPROTO_TCP;
}

}  // namespace

rloginparse parserloginhandshake(const uint8_t* data, std::size_t n, rloginfields& fields,
                                 std::size_t& used, std::string& why) {
  used = 0;
  if (n == 0) return rloginparse::incomplete;
  if (data[0] != 0) {
    why = "the handshake does not start with an empty field";
    return rloginparse::malformed;
  }
  std::string* const parts[3] = {&fields.clientuser, &fields.serveruser, &fields.terminal};
  const char* const names[3] = {"client user name", "server user name", "terminal type"};
  std::size_t at = 1;
  for (int i = 0; i < 3; ++i) {
    const std::size_t start = at;
    while (at < n && data[at] != 0 && at - start <= kRloginFieldMost) ++at;
    if (at - start > kRloginFieldMost) {
      why = std::string("the ") + names[i] + " is longer than " + std::to_string(kRloginFieldMost) +
            " bytes";
      return rloginparse::malformed;
    }
    if (at == n) return rloginparse::incomplete;
    parts[i]->assign(reinterpret_cast<const char*>(data + start), at - start);
    ++at;  // its NUL
  }
  used = at;
  return rloginparse::complete;
}

void rloginfilter(rloginwindow& w, const uint8_t* in, std::size_t n, std::string& data) {
  for (std::size_t i = 0; i < n; ++i) {
    if (w.count == 0 && in[i] != kWindowMagic[0]) {  // the common case: plain data
      data += static_cast<char>(in[i]);
      continue;
    }
    w.held[w.count++] = in[i];
    // Not a message after all: its first byte is data, the rest is looked at again.
    while (w.count > 0 && !heldmatches(w)) {
      data += static_cast<char>(w.held[0]);
      std::memmove(w.held, w.held + 1, --w.count);
    }
    if (w.count == kWindowLength) {
      w.rows = net16(w.held + 4);
      w.cols = net16(w.held + 6);
      w.count = 0;
    }
  }
}

std::string fossilrloginhandshake(int port, rloginfields& fields) {
  fossilport* p = fossilfindport(port);
  if (p == nullptr || !p->rlogin) return "the line is not an rlogin line";
  uint8_t buf[kHandshakeMost];
  std::size_t have = 0;
  // A look at the line since it opened may have taken the first bytes in.
  auto take = [&](uint8_t b) {
    if (have < sizeof buf) buf[have++] = b;
  };
  for (; p->incount > 0; --p->incount, p->inhead = (p->inhead + 1) % kFossilInSize)
    take(p->in[p->inhead]);
  for (std::size_t i = 0; i < p->window.count; ++i) take(p->window.held[i]);
  p->window.count = 0;
  const double deadline = monotonicseconds() + kRloginHandshakeSeconds;
  for (;;) {
    std::size_t used = 0;
    std::string why;
    const rloginparse r = parserloginhandshake(buf, have, fields, used, why);
    if (r == rloginparse::malformed) return why;
    if (r == rloginparse::complete) {
      // What the client sent at once (a window size, typed keys) is input.
      fossilreceived(*p, buf + used, have - used);
      return "";
    }
    if (have == sizeof buf) return "the handshake is too long";
    const double left = deadline - monotonicseconds();
    if (left <= 0)
      return "no complete handshake within " +
             std::to_string(static_cast<int>(kRloginHandshakeSeconds)) + " seconds";
    pollfd f{p->infd, POLLIN, 0};
    // Short waits: the deadline is looked at on the clock, which may run fast.
    const int ready = ::poll(&f, 1, left < 0.25 ? static_cast<int>(left * 1000) + 1 : 250);
    if (ready < 0 && errno != EINTR) return std::string("waiting: ") + std::strerror(errno);
    if (ready <= 0) continue;
    // Never past the handshake's longest form: the rest stays in the kernel.
    const ssize_t got = ::read(p->infd, buf + have, sizeof buf - have);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (got <= 0) return "the caller hung up during the handshake";
    have += static_cast<std::size_t>(got);
  }
}

void fossilrloginanswer(int port, const std::string& refusal) {
  fossilport* p = fossilfindport(port);
  if (p == nullptr) return;
  std::string bytes(1, refusal.empty() ? '\0' : '\1');
  if (!refusal.empty()) bytes += refusal + "\r\n";
  fossilqueue(*p, bytes);
  fossilwaitoutput(port, 2000);
  // Ask for the window size as RFC 1282 has the server do: the control byte
  // 80h as TCP urgent data, which a client that knows nothing of it never
  // sees in its stream. Only on TCP: a local socket pair's out-of-band byte
  // stops a plain reader at it; there the client sends its size unasked.
  if (refusal.empty() && tcpsocket(p->outfd) && p->out.empty()) {
    const char request = static_cast<char>(0x80);
    (void)::send(p->outfd, &request, 1, MSG_OOB | MSG_NOSIGNAL | MSG_DONTWAIT);
  }
}

bool fossilrloginline(int port) {
  const fossilport* p = fossilfindport(port);
  return p != nullptr && p->rlogin;
}

bool fossilscreensize(int port, int& rows, int& cols) {
  const fossilport* p = fossilfindport(port);
  if (p == nullptr || p->window.rows == 0 || p->window.cols == 0) return false;
  rows = p->window.rows;
  cols = p->window.cols;
  return true;
}

std::string fossilpeeraddress(int port) {
  const fossilport* p = fossilfindport(port);
  if (p == nullptr || !p->issocket) return "";
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  char host[NI_MAXHOST] = "";
  if (::getpeername(p->infd, reinterpret_cast<sockaddr*>(&ss), &len) != 0 ||
      ::getnameinfo(reinterpret_cast<sockaddr*>(&ss), len, host, sizeof host, nullptr, 0,
                    NI_NUMERICHOST) != 0)
    return "";
  return host;
}

std::string fossillineid(int port) {
  const fossilport* p = fossilfindport(port);
  struct stat st {};
  if (p == nullptr || ::fstat(p->infd, &st) != 0) return "";
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

}  // namespace platform
