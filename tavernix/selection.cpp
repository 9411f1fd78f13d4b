/*
 * Takes the caller's menu selection as far as the start of a door. selectioncheck finds the
 * selection among the options and copies its game record into dorparm.game; an active door goes on
 * to accesschecks, another one shows its offline text. Once privilege and password pass, handoff
 * settles the minutes and baud rate, has the door's file written and ends the program. The steps
 * share the global dorparm, so dorparm.game must be filled before accesschecks runs. A refusal
 * goes back to the caller of these functions, or to fatal in one-shot mode.
 */
#include "tavernix/selection.h"

#include <string>

#include "common/helpers.h"
#include "common/programrun.h"
#include "common/recordfile.h"
#include "platform/watch/nodeserver.h"
#include "tavernix/callerline.h"
#include "tavernix/callers/doorserver.h"
#include "tavernix/doorfile/doorfile.h"
#include "tavernix/fatal.h"
#include "tavernix/lineinput.h"
#include "tavernix/loadparams.h"
#include "tavernix/log.h"
#include "tavernix/nodepath.h"
#include "tavernix/output.h"
#include "tavernix/session.h"
#include "tavernix/timeleft.h"
#include "tavernix/timeslice.h"

namespace {

constexpr char kEsc = 27;

bool oneshot() { return dorparm.oneshot == -1; }

void offlinedoor() {
  const std::string text = trimfield(dorparm.game.offline);
  screenwrite(text);
  if (oneshot()) fatal(10, "Invalid Selection");
  modemsend(text);
  // Held output is released first, since the loop waits for the output to run empty. Checking the
  // carrier on each turn notices a caller who hangs up meanwhile.
  holdoutput(false);
  do {
    dvslicewhenpresent();
    checkcarrier();
  } while (outputempty() != -1);
  waitticks(36);
}

// True when the door may start: no password, or the right one typed.
bool passwordtest() {
  setarea("Checking Password");
  const std::string pw = trimfield(dorparm.game.password);
  // Tested before one-shot mode, so a door without a password can still start there.
  if (pw.empty()) return true;
  // Nobody to ask in one-shot mode.
  if (oneshot()) fatal(6, "Password Fail");
  debugline("Checking Password...");
  modemsend("\r\n");
  screenwrite("\r\n");
  modemsend(videopick("Password: ", std::string(1, kEsc) + "[35;40mPassword: ",
                      std::string("\x16\x01\x05", 3) + "Password: "));
  // The last character of the answer is dropped before the comparison, and the empty test is
  // needed because pop_back on an empty string is undefined. After that, a wrong answer of one
  // character or none is refused without a log line.
  std::string typed = lineinput(-1);
  if (!typed.empty()) typed.pop_back();
  if (typed == pw) {
    debugline("Password Checks out OK!");
    return true;
  }
  // Only the door is named: what was typed may be a real password.
  if (typed.size() > 1) logline(" Selected `" + trimfield(dorparm.game.option) + "' Bad password ");
  return false;
}

// The order matters: counttime brings timeleft up to date, watchminutes publishes it, and only
// then may the door's limit lower it. With 45 minutes left and a maxtime of 30 the door gets 30,
// with 20 left it gets 20, and a maxtime of 0 sets no limit.
[[noreturn]] void handoff() {
  checkcarrier();
  counttime();
  // The console lists the caller's minutes, not the door's share of them.
  platform::watchminutes(dorparm.timeleft);
  debugline("Checking Max Time for this door");
  if (dorparm.game.maxtime > 0 && dorparm.game.maxtime < dorparm.timeleft)
    dorparm.timeleft = dorparm.game.maxtime;
  debugline("User:" + numtext(dorparm.timeleft) + "Maxtime:" + numtext(dorparm.game.maxtime) +
            "  Passing time of " + numtext(dorparm.timeleft));

  debugline("Checking for Fossil aware Door..");
  if (dorparm.game.fossil != 0) {
    dorparm.doorbaud = dorparm.userbaud;
    debugline("Modify Baud rate for Fossil aware Door..");
  }
  debugline("Passing Baud rate of" + numtext(dorparm.doorbaud));

  if (!oneshot()) {
    const std::string t = fieldblanktrim(dorparm.game.loading);
    // The blanks wipe what is left on the line after the carriage return: a text of 20 on a width
    // of 80 gets 60. A text of 79 sets the width to 75, so pad is -4 and none are added; the
    // signed type makes that possible. The new width stays in dorparm.
    if (static_cast<long>(t.size()) + 2 > dorparm.scrwidth) dorparm.scrwidth = 75;
    const long pad = dorparm.scrwidth - static_cast<long>(t.size());
    const std::string line =
        "\r" + t + std::string(pad > 0 ? static_cast<std::size_t>(pad) : 0, ' ');
    modemsend(line);
    screenwrite(line);
    modemsend("\r\n");
    screenwrite("\r\n");
    modemsend(videopick("", std::string(1, kEsc) + "[0;32;40m", std::string("\x16\x01\x02", 3)));
  }
  holdoutput(false);  // the echo and the loading line, before the files are written

  nodedoorpath(dorparm.game);

  const std::string task = inttext(dorparm.tavernix.task);
  // This debug copy is taken before takescreensize and the writer run, so it does not show what
  // they change.
  if (dorparm.debug != 0) {
    debugline("Writing DORPARM" + task + ".dat");
    uint8_t image[kDorparmLength];
    dorparm.storeforexit(image);
    writerecord("dorparm" + task + ".dat", kDorparmLength, 1, image, true);
  }

  takescreensize(dorparm);  // a door server's rlogin caller may have told it by now
  std::string label;
  // An unknown door type leaves the label empty and writes no file, yet the hand-off goes on.
  if (const doorkind* kind = doorkindfor(dorparm.game.doortype)) {
    label = kind->label;
    if (kind->writer) kind->writer(dorparm);
  }

  const std::string graphics = trimfield(dorparm.graphics);
  const std::string privname = trimfield(dorparm.privname);
  const std::string line = "Sel: " + fieldblanktrim(dorparm.selection) + " [" + label + "] [" +
                           inttext(dorparm.timeleft) + "] " + "[" + graphics + "] [" + privname +
                           "] " + "[L=" + longtext(dorparm.userbaud) +
                           " C=" + longtext(dorparm.doorbaud) + "]";
  logline(line);
  if (dorparm.debug != 0) debugline(line);

  finalexit();
  // Only one-shot mode comes back from the final exit.
  endprogram();
}

}  // namespace

void selectioncheck(const optionlist& options) {
  optionkey sel;
  const bool fits = makeoptionkey(trimfield(dorparm.selection), sel);
  long match = 0;
  gamrecord buffer;
  // Records count from 1, so options[0] is record 1 and match 0 means not found. The first of two
  // equal keys wins, and a selection that makes no key skips the loop.
  for (std::size_t i = 0; fits && i < options.size(); ++i) {
    if (!(options[i] == sel)) continue;
    match = static_cast<long>(i) + 1;
    debugline("Checking Menu Items..");
    readgamerecord(match, buffer);
    debugline("Ah-ha! Found a match!  Reading Record" + numtext(match) + "  " +
              fieldrtrim(buffer.name));
    break;
  }
  checkcarrier();
  if (match == 0) {
    if (oneshot()) fatal(10, "Invalid Selection");
    return;
  }
  dorparm.game = buffer;
  if (dorparm.game.active == -1)
    accesschecks();
  else
    offlinedoor();
}

// A door type of 0 or less skips both privilege and password. A level equal to the door's is
// enough: 50 passes where 50 is asked.
void accesschecks() {
  if (dorparm.game.doortype > 0) {
    debugline("Checking Privil Level User:" + numtext(dorparm.privlevel) +
              " Sel:" + numtext(dorparm.game.privil));
    if (dorparm.game.privil > dorparm.privlevel) {
      if (oneshot()) fatal(11, "Insufficient Privil");
      return;
    }
    if (!passwordtest()) return;
  }
  handoff();
}
