/*
 * Reads one line from the local keyboard and the caller together, echoing what it accepts to both.
 * Each pass of lineinput's loop takes a key and a received byte, filters them and appends them to
 * the line, then sees to the carrier, the time left, console messages and the idle limits. A pass
 * without input ends in waitidle. The CR that ends the loop stays in the result.
 */
#include "tavernix/lineinput.h"

#include <algorithm>

#include "platform/host/clock.h"
#include "platform/host/wholenumber.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "tavernix/callerline.h"
#include "tavernix/consolerequests.h"
#include "tavernix/fatal.h"
#include "tavernix/idlewake.h"
#include "tavernix/keypause.h"
#include "tavernix/log.h"
#include "tavernix/output.h"
#include "tavernix/session.h"
#include "tavernix/statusline.h"
#include "tavernix/timeleft.h"
#include "tavernix/timeslice.h"

namespace {

// Longest line kept: a caller who floods without Enter gets no more echoed.
constexpr std::size_t kMaxLine = 255;

constexpr char kBackspace = 8;
constexpr char kDelete = 127;  // what most Linux terminals and telnet clients send for Backspace
constexpr char kLineFeed = 10;
constexpr char kEnter = 13;

// The length is given because the text starts with NUL: built from the literal alone, the string
// would be empty.
const std::string kF8("\0B", 2);
const std::string kF9("\0C", 2);

double idlebase() { return platform::nearestof(platform::idletimer()); }

// At 255 characters just Backspace and Enter still pass, so a flooded line can be shortened or
// ended.
bool full(const std::string& result, const std::string& input) {
  if (input.empty() || result.size() < kMaxLine) return false;
  const char c = input[0];
  return c != '\b' && c != '\r';
}

void normalisekey(std::string& key) {
  if (key.size() != 1) return;
  if (key[0] == kDelete) key[0] = kBackspace;
  if (key[0] == kLineFeed) key[0] = kEnter;
}

void echo(int16_t masked, const std::string& text) {
  const std::string shown = masked != 0 ? std::string(".") : text;
  modemsend(shown);
  screenwrite(shown);
}

// Line-mode clients (netcat, socat) end a line with a bare LF; the LF of a
// CR LF pair must not end a second, empty line. The pair may straddle two
// reads, so the last byte's kind outlives one call.
bool receivedcr = false;

}  // namespace

void normalisereceived(std::string& received) {
  if (received.empty()) return;
  const char c = received[0];
  if (c == kDelete) received = std::string(1, kBackspace);
  if (c == kLineFeed) received = receivedcr ? std::string() : std::string(1, kEnter);
  // Set from the byte as it arrived, so CR LF LF gives Enter, nothing, Enter. An empty read
  // returns earlier and leaves the flag alone.
  receivedcr = c == kEnter;
}

std::string lineinput(int16_t masked, void (*prompt)()) {
  std::string result;
  kbflush();
  double idlestart = idlebase();
  std::string heldkey;
  do {
    checkcarrier();
    dvslicewhenpresent();

    std::string key = heldkey.empty() ? platform::keypoll() : heldkey;
    heldkey.clear();
    normalisekey(key);
    std::string received = modemreceive();
    normalisereceived(received);
    const bool active = !key.empty() || !received.empty();
    // Even a byte the filters below drop restarts the idle period; the LF of a CR LF pair, already
    // made empty, does not.
    if (active) idlestart = idlebase();

    if (key == kF9) {
      if (dorparm.tavernix.snoop == 0) {
        dorparm.tavernix.snoop = -1;
        screenwrite("Snoop On\r\n");
      } else {
        screenwrite("Snoop Off\r\n");
        dorparm.tavernix.snoop = 0;
      }
      debugline("Sysop toggled Snoop");
    }
    if (key == kF8) {
      debugline("Sysop turfed user.!");
      fatal(9, "Sysop turfed user..");
    }

    if (full(result, key)) key.clear();
    if (!key.empty()) {
      // Function keys end here: trimtext would strip the NUL of F9 and leave its letter C in the
      // line.
      const unsigned char c = static_cast<unsigned char>(key[0]);
      if (c == 0)
        key.clear();
      else if (c == 7 || c == 8 || c == 13) {
      } else if (c < 32)
        key.clear();
      else
        echo(masked, key);
    }

    if (full(result, received)) received.clear();
    if (!received.empty()) {
      const unsigned char c = static_cast<unsigned char>(received[0]);
      if (c == 0 || c == 7 || c == 27)
        received.clear();
      else if (c == 8) {
      } else if (c == 13)
        echo(masked, received);
      else if (c < 32 || c > '~')
        received.clear();
      else
        echo(masked, received);
    }

    // A lone blank is trimmed to nothing, so "a b" is kept as "ab" although the blank was echoed.
    result += trimtext(key);
    result += trimtext(received);

    // The Backspace just appended goes together with the character before it: "pw" plus Backspace
    // has size 3, so erase(1) leaves "p". Alone in the line it is dropped and no rub-out is sent.
    if (!result.empty() && result.back() == '\b') {
      if (result.size() <= 1) {
        result.clear();
      } else {
        result.erase(result.size() - 2);
        screenwrite("\b \b");
        modemsend("\b \b");
      }
    }

    checkcarrier();

    // Called on its own line because the || below would skip it whenever console minutes were
    // taken.
    const bool counted = counttime();
    if (takeconsoleminutes() || counted) {
      if (dorparm.timeleft <= 0) timeisup();
      statusline();
    }
    if (prompt != nullptr && showconsolemessage()) {
      prompt();
      echo(masked, result);
      statusline();
    }

    bool paused = false;
    if (!localsession(dorparm)) {
      // Compared in whole seconds: with a start of 100 and a reminder of 3 this holds from 103
      // until 104. idlestart is not moved here, so the timeout still runs from the last input.
      if (platform::floorof(platform::idletimer()) - idlestart == dorparm.tavernix.reminder) {
        debugline("Inactivity Reminder.!");
        const std::string wake = "Wakey Wakey! Wake Up!";
        modemsend(videopick(wake, wake, wake));
        modemsend("\a\a");
        heldkey = pausekeepingkey();
        paused = true;
      }
    }
    if (idletimeapplies() && platform::idletimer() - idlestart > dorparm.tavernix.timeout)
      idletimeout();
    if (!localsession(dorparm)) {
      // Counted as the reminder counts it, and never below nought: the start is
      // rounded to the nearest second, so "now" may still be short of it.
      const long idle =
          std::max(0L, static_cast<long>(platform::floorof(platform::idletimer()) - idlestart));
      vidwrite(numtext(idle) + " ", dorparm.statusrow, 77, 0x7F);
    }

    // More bytes may follow input at once, and a key held from the pause is due in the next pass,
    // so neither case waits.
    if (!active && !paused && (result.empty() || result.back() != '\r')) {
      idlemoments m;
      m.now = platform::idletimer();
      m.idlestart = idlestart;
      m.watched = idletimeapplies();
      m.reminds = !localsession(dorparm);
      m.reminder = dorparm.tavernix.reminder;
      m.timeout = dorparm.tavernix.timeout;
      m.countershown = platform::screenwatched();
      m.untilminute = secondsuntilcount();
      waitidle(m);
    }
  } while (result.empty() || result.back() != '\r');
  return result;
}

void idletimeout() {
  modemsend("Inactivity TimeOut");
  screenwrite("Inactivity TimeOut!");
  modemsend("\a");
  fatal(4, fieldtrim(dorparm.username) + " Inactivity TimeOut");
}
