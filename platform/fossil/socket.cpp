// A caller on a TCP socket: inherited and already connected ("socket N", the
// DOOR32.SYS convention), or one caller accepted on a listening address.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/fossil/driver.h"
#include "platform/fossil/port.h"
#include "platform/fossil/socketcheck.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"

namespace platform {

namespace {

// Nine digits at most keeps std::stoi within int: 999999999 fits, while a ten-digit number might
// not and would throw. Signs, blanks and the empty string are refused too.
bool alldigits(const std::string& s) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

void takesocket(fossilport& p, int fd, const portsetting& s) {
  // A key echoed must not wait for the last send's acknowledgement (not a
  // TCP socket, such as a socket pair: nothing to do).
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  p.infd = p.outfd = fd;
  p.issocket = true;
  p.telnet = s.telnet;
}

void sendall(int fd, const std::string& bytes);

bool socketopen(fossilport& p, const portsetting& s) {
  if (s.target == kDoor32Socket)
    return fossilrefuse("socket door32, but DOOR32.SYS named no socket (BBS type 5, comm type 2)");
  if (!alldigits(s.target)) return fossilrefuse("no descriptor number");
  const int fd = std::stoi(s.target);
  const std::string name = "descriptor " + s.target;
  if (!s.streamchecked) {
    int type = 0;
    socklen_t len = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0)
      return fossilrefuseerrno(name, errno);
    if (type != SOCK_STREAM) return fossilrefuse(name + " is not a stream socket");
  }
  // Connected or gone may change by the moment, the rest not.
  const callersocket state =
      s.streamchecked ? peerstateof(fd, &p.peeraddress) : streamsocketof(fd, &p.peeraddress);
  p.peerknown = true;
  // A listening socket (WWIV's descriptor 3) or one never connected has no caller.
  if (state == callersocket::none) return fossilrefuse(name + " is not a connected socket");
  takesocket(p, fd, s);
  // The caller hung up while a door ran: a lost carrier, not a wrong port.
  if (state == callersocket::gone) {
    p.lost = true;
    return true;
  }
  if (!fossilnonblock(fd, p.savedinflags)) return fossilrefuseerrno(name, errno);
  // A telnet client with no BBS between stays in line mode, echoing, unless
  // it is told otherwise.
  if (s.negotiate && p.telnet) sendall(fd, telnetoffers(p.tn));
  return true;
}

// "ADDR:PORT", "[v6]:PORT" or "PORT" (loopback).
bool splittarget(const std::string& target, std::string& host, std::string& port) {
  // The last colon is the separator, since an IPv6 address has colons of its own: "[::1]:2323"
  // splits into "[::1]" and "2323", and the brackets are then stripped.
  const auto colon = target.rfind(':');
  if (colon == std::string::npos) {
    host = "127.0.0.1";
    port = target;
  } else {
    host = target.substr(0, colon);
    port = target.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
      host = host.substr(1, host.size() - 2);
    if (host.empty()) host = "127.0.0.1";
  }
  return alldigits(port);
}

void sysopnote(const std::string& text) {
  consoleout(text);
  screenflush();
  // Without a visible screen the note goes to stderr too, so the sysop can still see it.
  if (screenheadless()) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
  }
}

// The listening socket, or -1 with the reason kept for fossilfailure().
int listenon(const std::string& target, const std::string& host, const std::string& port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* res = nullptr;
  const int gai = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &res);
  if (gai != 0) {
    fossilrefuse("cannot listen on " + target + ": " + ::gai_strerror(gai));
    return -1;
  }
  int fd = -1, err = 0;
  // Tries the resolved addresses in order and stops at the first that can be bound and listened
  // on. If none can, err holds the reason for the last failure.
  for (addrinfo* a = res; a != nullptr && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      err = errno;
      continue;
    }
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 1) != 0) {
      // Copied before the close, which may overwrite errno.
      err = errno;
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(res);
  if (fd < 0) fossilrefuseerrno("cannot listen on " + target, err);
  return fd;
}

std::string peername(int fd) {
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  // The "?" stays if the peer's address cannot be read. NI_NUMERICHOST below avoids a reverse name
  // lookup, which could stall the start of the session.
  char host[NI_MAXHOST] = "?";
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&ss), &len) == 0)
    ::getnameinfo(reinterpret_cast<sockaddr*>(&ss), len, host, sizeof host, nullptr, 0,
                  NI_NUMERICHOST);
  return host;
}

// Send the whole block on a fresh connection (a few bytes, before any output).
void sendall(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a caller who has already gone into an EPIPE error; otherwise SIGPIPE
    // would by default end the process.
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd f{fd, POLLOUT, 0};
      // A full send buffer is given up to a second to drain at each stall; after that the rest of
      // the block is dropped without a report.
      if (::poll(&f, 1, 1000) <= 0) return;
    } else {
      return;
    }
  }
}

bool listenopen(fossilport& p, const portsetting& s) {
  std::string host, port;
  if (!splittarget(s.target, host, port)) return fossilrefuse("no address and port");
  const int lfd = listenon(s.target, host, port);
  if (lfd < 0) return false;
  sysopnote("\r\nWaiting for a caller on " + s.target + " (Esc gives up) ...\r\n");
  int fd = -1;
  bool gaveup = false;
  // The hang-up signals are let in only while the wait blocks, so one that
  // comes just before it still ends it. Without a keyboard nothing else can
  // happen: the wait lasts until the caller comes.
  sigset_t hangups, before;
  sigemptyset(&hangups);
  sigaddset(&hangups, SIGHUP);
  sigaddset(&hangups, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &hangups, &before);
  for (;;) {
    pollfd f[2] = {{lfd, POLLIN, 0}, {keyfd(), POLLIN, 0}};
    const timespec often{0, 200 * 1000000L};
    const int n = fossilhangupsignalled()
                      ? 0
                      : ::ppoll(f, f[1].fd >= 0 ? 2 : 1, f[1].fd >= 0 ? &often : nullptr, &before);
    if (n < 0 && errno != EINTR) break;
    if (keypoll() == "\x1b" || fossilhangupsignalled()) {  // the sysop or the BBS
      gaveup = true;
      break;
    }
    if (n > 0 && (f[0].revents & POLLIN)) {
      fd = ::accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd >= 0) break;
    }
    screenflush();
  }
  const int err = errno;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::close(lfd);
  if (fd < 0 && gaveup) return fossilrefuse("waiting for a caller was given up");
  if (fd < 0) return fossilrefuseerrno("no caller accepted on " + s.target, err);
  takesocket(p, fd, s);
  p.ownfds = true;
  sysopnote("Caller connected from " + peername(fd) + "\r\n");
  if (p.telnet) sendall(fd, telnetoffers(p.tn));
  return true;
}

void socketclose(fossilport&) {}
bool socketcarrier(fossilport&) { return true; }  // the end of the stream tells
// A socket has no baud rate, parity or handshake lines, so these settings are accepted and
// ignored.
void socketsetline(fossilport&, uint8_t) {}
void socketflow(fossilport&, uint8_t) {}

}  // namespace

// The two backends differ only in how they obtain the descriptor; after that they share the same
// functions.
const fossilbackend socketbackend{"socket",      socketopen,    socketclose,
                                  socketcarrier, socketsetline, socketflow};
const fossilbackend listenbackend{"listen",      listenopen,    socketclose,
                                  socketcarrier, socketsetline, socketflow};

}  // namespace platform
