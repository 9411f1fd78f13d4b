// The channel between the door runner and a door it starts: the runner's
// end and the door's end, made before the door starts. A new kind of
// channel is one more maker here (and one row in the runner's table).
#pragma once
#include <cstddef>
#include <string>

namespace platform {

struct doorchannel {
  int fd = -1;            // the runner's end: the door's output in, its input out
  int doorfd = -1;        // the door's end, handed over at its start, then closed here
  int doorfdnumber = -1;  // the descriptor number the door gets it as; -1: standard I/O
  bool terminal = false;  // doorfd is a pseudo-terminal: the door's controlling terminal
  bool socket = false;    // fd is a socket
  // A door that connects to the runner itself (a listening loopback port): the
  // relay accepts one connection here and makes it fd. -1 for the others.
  int listenfd = -1;
  bool ownuseronly = false;  // accept only a connection from our own user
  std::string greeting;      // sent on the accepted connection first
};

// A socket listening on a loopback port the kernel picks (SOCK_* flags
// added), and the port; -1 with why.
int listenloopback(int flags, int backlog, int& port, std::string& why);
// A connected stream socket pair; the door gets its end as descriptor number.
bool makesocketpair(doorchannel& c, int number, std::string& why);
// A connected loopback TCP connection, for a door that wants an Internet
// socket; the door gets its end as descriptor number.
bool makeloopbacktcp(doorchannel& c, int number, std::string& why);
// A pseudo-terminal of rows x cols, the door's standard input, output and error.
bool makepty(doorchannel& c, int rows, int cols, std::string& why);
// Close what is still open of both ends.
void closechannel(doorchannel& c);
// The door's end, once the door has it.
void closedoorend(doorchannel& c);

// Accept the door's connection on listenfd (non-blocking): true once fd is it.
bool acceptdoor(doorchannel& c);

// What a read of the runner's end gave.
enum class channelread { data, none, closed };
// Read up to n bytes: data (count > 0), none for now, or closed (the door
// closed its end, or a pseudo-terminal's last holder is gone).
channelread readchannel(doorchannel& c, char* buf, std::size_t n, std::size_t& count);

}  // namespace platform
