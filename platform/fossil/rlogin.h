// The rlogin protocol on a caller's socket: the handshake that opens a call
// (four NUL-ended fields: empty, client user, server user, terminal/speed),
// and the client's window-size messages, which are taken out of the input
// (also when split across reads). Everything else is plain 8-bit data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct rloginfields {
  std::string clientuser;  // what the calling system sends as its user
  std::string serveruser;  // the user asked for here
  std::string terminal;    // "ansi/38400", "xtrn=A", ...
};

constexpr std::size_t kRloginFieldMost = 128;  // bytes of one field, its NUL not counted
constexpr double kRloginHandshakeSeconds = 5;

enum class rloginparse { incomplete, complete, malformed };

// The handshake at the start of bytes. complete: fields set and used the
// bytes it took (what follows is the caller's data); malformed: why says it.
rloginparse parserloginhandshake(const uint8_t* data, std::size_t n, rloginfields& fields,
                                 std::size_t& used, std::string& why);

// Window-size messages: 0FFh 0FFh 's' 's', then rows, columns, x and y
// pixels as 16-bit numbers in network order.
struct rloginwindow {
  uint8_t held[12] = {};
  std::size_t count = 0;   // bytes of a message begun
  int rows = 0, cols = 0;  // 0 until a message came
};
// Data of the received bytes: window-size messages kept back, their size
// taken. The data is at most the bytes given and those held before.
void rloginfilter(rloginwindow& w, const uint8_t* in, std::size_t n, std::string& data);

// On an open port of an rlogin line ([ports] "rlogin socket N" or "rlogin
// listen ..."): read the handshake, giving up after kRloginHandshakeSeconds.
// "" when it came whole (bytes after it wait as input), else the reason.
std::string fossilrloginhandshake(int port, rloginfields& fields);
// Answer the handshake: a NUL byte lets the caller in (and the window size is
// asked for with the urgent byte 80h on TCP); a refusal is sent as rlogin's
// error form (byte 01h and the text), then the line is drained.
void fossilrloginanswer(int port, const std::string& refusal);
// The port is an open rlogin line.
bool fossilrloginline(int port);
// The caller's screen from his last window-size message (false: none came).
bool fossilscreensize(int port, int& rows, int& cols);
// The numeric address of the caller's end of a socket line ("" for none).
std::string fossilpeeraddress(int port);
// What tells this connection from every other open one (device and inode of
// its descriptor), so that the runs of one call know each other; "" if none.
std::string fossillineid(int port);

}  // namespace platform
