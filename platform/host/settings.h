// The site settings file tavernix.ini.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace platform {

// "socket door32": the descriptor DOOR32.SYS names, whichever it is this call.
constexpr const char* kDoor32Socket = "door32";

struct portsetting {
  std::string kind = "stdio";  // stdio, socket, listen, serial
  std::string target;          // descriptor number, kDoor32Socket, address:port or device
  bool telnet = true;          // sockets: telnet handling ("raw" turns it off)
  bool negotiate = false;      // socket: offer the telnet options as a listen port does, for
                               // a client that reaches it directly (no BBS between)
  bool rlogin = false;         // socket, listen: an rlogin line ("rlogin socket 3"), no telnet
  bool nocarrier = false;      // serial: ignore DCD
  bool utf8 = false;           // socket, listen, stdio: the caller's terminal speaks UTF-8
  std::string line;            // as the sysop wrote it ("1 = socket 3"), for messages
  bool streamchecked = false;  // socket: whoever adopted the descriptor found it a stream
                               // socket, not listening (neither can change while it is open)
};

// [callers]: the door server's callers database and what callers get; a
// [system TAG] section gives one calling system's own security and minutes.
struct systemsetting {
  long security = -1;  // -1: the [callers] value
  long minutes = -1;
};
struct callersettings {
  std::string database = "tavernix-callers.db";  // beside the nodes: one file per board
  long security = 10;                            // a new caller's security level
  long minutes = 60;                             // minutes a day, over all calls and nodes
  bool allowunknown = false;                     // callers of systems never added come in
  std::string signup = "no";                     // no, yes or approval (the sysop lets each in)
  std::map<std::string, systemsetting> systems;  // tag in upper case
};

struct sitesettings {
  std::string source;                  // file read, empty for defaults
  std::map<char, std::string> drives;  // upper-case letter -> host directory
  std::map<int, portsetting> ports;    // port index -> backend
  std::string sysop_password = "MULBERRY";
  std::string dat_password = "Marigold";
  bool lowerdropnames = false;           // [dropfiles] names = lower
  unsigned dropfilemode = 0600;          // [dropfiles] mode: drop files and the debug copy
  std::string consoledir;                // [console] dir: the nodes' sockets; empty: the default
  std::string dosboxprogram = "dosbox";  // [dosbox] program: DOSBox for DOS doors
  std::string dosboxtools;  // [dosbox] tools: TXWAIT.COM, TXOPEN.COM; empty: beside tavernix
  callersettings callers;
  std::vector<std::string> warnings;  // "file:line: message" for malformed lines

  portsetting port(int index) const;  // listed one, or the stdio default
};

// Loaded on first use from the first file found: $TAVERNIX_INI, ./tavernix.ini,
// $XDG_CONFIG_HOME/tavernix/tavernix.ini (or ~/.config/...), /etc/tavernix.ini.
const sitesettings& settings();

// Parse one settings text (used by settings() and by tests).
sitesettings parsesettings(const std::string& text, const std::string& source);

// A port the caller's file names (an inherited DOOR32.SYS socket): used for
// the index unless a [ports] line names it; a "socket door32" line takes its
// descriptor and keeps its own options. False when another line wins.
bool adoptport(int index, const portsetting& p);

// A whole decimal number in [lo, hi] into v; false (v as it was) otherwise.
bool settingnumber(const std::string& s, long lo, long hi, long& v);

// A line of [callers] or [system TAG] (section as written, in lower case):
// "" when taken, else the warning. False when the section is neither.
bool callerssettingsline(callersettings& c, const std::string& section, const std::string& key,
                         const std::string& value, std::string& warning);

// Forget the loaded settings so the next settings() reads again (tests).
void resetsettings();

// Use these settings until the next resetsettings() (tests).
void setsettingsfortest(const sitesettings& s);

}  // namespace platform
