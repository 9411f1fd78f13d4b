// What a node's console socket carries, as pure text and bytes so a test can
// drive it without a socket. Requests to the node are lines:
//   watch            send me the screen from now on
//   info             answer one node line, then close
//   key HEX          one key in BIOS form (1 byte, or NUL + scan code) as hex
//   door NAME        where the caller is now (a launcher's report)
//   send TEXT        a message from the sysop to the caller, at the menu
//   send-now TEXT    the same, also into a door's screen
//   time +M | -M     minutes given to or taken from the caller
// The node answers with lines, a frame followed by its cells:
//   frame ROWS ROW COL SHAPE   then ROWS x 80 cells of two bytes (character,
//                              attribute); cursor from 0
//   end HOW                    the call ended so; the node closes
//   next HOW                   this run ended so, the call goes on in the next
//                              run of the node (a door, the menu again): the
//                              node closes, and its socket comes back soon
//   node FIELDS                the node line (nodelinetext), then it closes
//   refused WHY                the peer may not attach; the node closes
//   done WHAT                  a send or time request was taken; the node closes
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/cells.h"

namespace platform {

// A request line longer than this is not one of ours: the peer is dropped.
constexpr std::size_t kWatchLineMax = 512;

struct watchframe {
  int rows = 0;
  int row = 0, col = 0;  // cursor, from 0
  cursorshape shape = cursorshape::normal;
  std::vector<cell> cells;  // rows x 80
};

std::string encodeframe(const watchframe& f);

// What a watcher reads from the node.
struct watchmessage {
  enum kind { frame, end, next, node, refused, done, bad } what = bad;
  watchframe screen;  // frame
  std::string text;   // end, next, node, refused: the rest of the line
};
// Take the next whole message off the front of buf: false when buf holds
// none yet. A malformed one comes out as bad.
bool nextmessage(std::string& buf, watchmessage& m);

// What the node reads from a peer.
struct watchrequest {
  enum kind { watch, info, key, door, send, time, bad } what = bad;
  std::string arg;   // key: the key's bytes; door: the name; send: the text
  int minutes = 0;   // time
  bool now = false;  // send-now
};
// The longest message a sysop sends: two lines of the caller's screen.
constexpr std::size_t kMessageMax = 158;
watchrequest parserequest(std::string_view line);
// "+M" or "-M", M from 1 to 9999: the minutes a "time" request gives or takes.
bool timechange(std::string_view text, int& minutes);
std::string keyrequest(std::string_view key);  // "key HEX\n"

// One line of "tavernix --nodes --plain": node, caller, minutes left, where,
// since, separated by tabs (tabs and control bytes inside a field become
// blanks; a field keeps at most 80 bytes).
struct nodeline {
  int node = 0;
  std::string caller;
  int minutes = 0;
  std::string where;    // "menu" or "door NAME"
  std::string since;    // local time, YYYY-MM-DDTHH:MM:SS
  std::string address;  // the caller's, when the line is a network socket
};
std::string nodelinetext(const nodeline& n);    // without the line end
std::string nodeanswertext(const nodeline& n);  // the same and the address: "info"'s answer
bool parsenodeline(std::string_view text, nodeline& n);  // either of the two

// The status file a node leaves at the hand-off, for the time its launcher
// runs the door: "key value" lines (caller, minutes, door, since, address,
// pid, run: processrun() of pid, so a reused pid is not taken for it), the
// last of a key winning, so a launcher may append its own "door NAME".
std::string statustext(const nodeline& n, long launcherpid, const std::string& run);
bool parsestatus(std::string_view text, nodeline& n, long& launcherpid, std::string& run);

}  // namespace platform
