// Inside the FOSSIL driver: the state of one open port and its backends.
#pragma once
#include <termios.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/fossil/rlogin.h"
#include "platform/fossil/telnet.h"
#include "platform/host/cp437.h"
#include "platform/host/settings.h"

namespace platform {

constexpr std::size_t kFossilInSize = 4096;  // received bytes held for the program
// Function 19h takes at most a DOS driver's transmit buffer a call; the
// buffer behind it is larger, so the parts of a long text go out together.
constexpr std::size_t kFossilOutSize = 65536;  // bytes accepted, not yet written
constexpr std::size_t kFossilBlockMax = 8192;  // bytes function 19h takes in one call
constexpr double kFossilStallSeconds = 60;     // no byte taken for this long: the caller is gone

struct fossilport;

// What differs between the kinds of port; reading and writing are common.
struct fossilbackend {
  const char* kind;
  bool (*open)(fossilport& p, const portsetting& s);
  void (*close)(fossilport& p);
  bool (*carrier)(fossilport& p);           // the line's own idea of carrier
  void (*setline)(fossilport& p, uint8_t);  // function 00h
  void (*flow)(fossilport& p, uint8_t);     // function 0Fh
};

struct fossilport {
  const fossilbackend* backend = nullptr;
  int infd = -1;
  int outfd = -1;
  bool issocket = false;   // send() with MSG_NOSIGNAL
  bool peerknown = false;  // the open looked at the peer: its address is peeraddress
  std::string peeraddress;
  bool telnet = false;
  bool rlogin = false;  // window-size messages are taken out of the input
  rloginwindow window;
  bool utf8 = false;  // the caller's terminal speaks UTF-8: CP437 is turned both ways
  utf8reader fromcaller;
  bool ignoredcd = false;
  bool lost = false;  // carrier gone for good
  telnetstate tn;
  std::array<uint8_t, kFossilInSize> in{};  // ring of received data
  std::size_t inhead = 0, incount = 0;
  std::string out;          // pending output, already telnet-escaped
  bool hold = false;        // whole blocks wait too (fossilholdoutput)
  double lastprogress = 0;  // monotonic seconds of the last byte written
  double lastlook = -1;     // monotonic seconds of the last look at the line
  // What the port's descriptors were before we took them, for every end.
  int savedinflags = -1, savedoutflags = -1;
  bool ownfds = false;  // close the descriptors at the end
  bool savedtermios = false;
  int termiosfd = -1;
  struct termios termiosbefore {};
};

extern const fossilbackend stdiobackend;
extern const fossilbackend socketbackend;
extern const fossilbackend listenbackend;
extern const fossilbackend serialbackend;

// Function 00h's line-parameter byte applied to a terminal's settings.
void linetermios(struct termios& t, uint8_t parms);

// Shared by the backends.
bool fossilnonblock(int fd, int& saved);  // set O_NONBLOCK, keep the old flags
void fossilrestoreflags(int fd, int saved);
// A backend's open gives up: the reason is kept for fossilfailure(); false.
bool fossilrefuse(const std::string& reason);
// The same with the system's reason for err: "what: strerror(err)".
bool fossilrefuseerrno(const std::string& what, int err);
// The open port of an index, or nullptr.
fossilport* fossilfindport(int port);
// Bytes read from the line, through its protocol layers into the input ring.
void fossilreceived(fossilport& p, const uint8_t* bytes, std::size_t n);
// Bytes for the line, already in its form, behind the pending output.
void fossilqueue(fossilport& p, const std::string& bytes);
// Register the port for restoring the terminal and descriptors at any end.
void fossilremember(fossilport* p);
void fossilforget(fossilport* p);

}  // namespace platform
