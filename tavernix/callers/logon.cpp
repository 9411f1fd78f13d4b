/*
 * Asks the caller on the line for his name and password and returns his row, or ends the call.
 * Each round of logon ends in a return, another try or endcall; when sign-ups are on, an unknown
 * name goes to signup, which adds the row itself. The session's timeleft is lowered for the
 * dialogue and must be put back before each return. endcall is also the way out for
 * readdoorserver: it tells the caller, then stops the run through fatal.
 */
#include "tavernix/callers/logon.h"

#include "common/helpers.h"
#include "platform/host/clock.h"
#include "platform/host/passhash.h"
#include "platform/host/settings.h"
#include "tavernix/callerline.h"
#include "tavernix/callers/identity.h"
#include "tavernix/callers/today.h"
#include "tavernix/fatal.h"
#include "tavernix/lineinput.h"
#include "tavernix/log.h"
#include "tavernix/output.h"
#include "tavernix/session.h"

namespace {

constexpr int16_t kLogonMinutes = 5;  // the logon's own limit, before the caller's minutes count

void say(const std::string& text) {
  screenwrite(text);
  modemsend(text);
}

// One line typed, its CR cut; masked: echoed as dots.
std::string ask(const std::string& prompt, bool masked) {
  say(prompt);
  std::string typed = lineinput(masked ? -1 : 0);
  if (!typed.empty() && typed.back() == '\r') typed.pop_back();
  say("\r\n");
  return typed;
}

std::string passwordproblem(const std::string& pw) {
  if (pw.size() < kPasswordLeast || pw.size() > kPasswordMost)
    return "A password has " + std::to_string(kPasswordLeast) + " to " +
           std::to_string(kPasswordMost) + " characters.";
  // Bytes from 128 up are allowed; without the cast they would be negative where char is signed,
  // and be refused as control keys.
  for (char c : pw)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return "No control keys in a password.";
  return "";
}

// A new caller of that name: false when he does not want to sign up.
bool signup(callersdb& db, const std::string& name, callerrow& c) {
  const std::string yes =
      ask("No caller is called " + name + ". Sign up as a new caller (Y/N)? ", false);
  // Only the first letter counts, so "yes" agrees and an empty line declines.
  if (yes.empty() || (yes[0] != 'y' && yes[0] != 'Y')) return false;
  for (int i = 0; i < kLogonTries; ++i) {
    const std::string pw = ask("Choose a password: ", true);
    const std::string problem = passwordproblem(pw);
    if (!problem.empty()) {
      say(problem + "\r\n");
      continue;
    }
    if (ask("The same password again: ", true) != pw) {
      say("The two were not the same.\r\n");
      continue;
    }
    const std::string hash = platform::passwordhash(pw);
    // Checked before the row is added, because an empty hash marks a caller vouched for by his
    // system.
    if (hash.empty()) endcall("Sign-up is not possible now.", "No password hash could be made");
    c = callerrow{};
    c.key = callerkey(name);
    c.name = name;
    c.hash = hash;
    c.pending = platform::settings().callers.signup == "approval";
    c.first = c.last = utcnow();
    // The tag stays empty, which makes him a caller of this board and lets logon find him by key
    // next time.
    c.id = db.addcaller(c);
    logline("New caller " + name + (c.pending ? ", waiting for approval" : ""));
    // The row is already stored, so later logons stop at the pending check until the sysop clears
    // it.
    if (c.pending)
      endcall("Thank you. The sysop will let you in soon.", "Signed up, waiting for approval");
    return true;
  }
  endcall("Sign-up given up.", "Sign-up failed three times");
}

}  // namespace

callerrow logon(callersdb& db) {
  const int16_t kept = dorparm.timeleft;
  dorparm.timeleft = kLogonMinutes;
  const bool signups = platform::settings().callers.signup != "no";
  say("\r\n" + fieldblanktrim(dorparm.tavernix.bbsname) + "\r\n");
  // A bad name, a declined sign-up and a wrong password each use up one try.
  for (int tries = 0; tries < kLogonTries; ++tries) {
    const std::string name = trimname(ask("Name: ", false));
    if (!checkcallername(name).empty()) {
      say("That is not a name.\r\n");
      continue;
    }
    callerrow c;
    const bool known = db.findcaller("", callerkey(name), c);
    if (!known && signups) {
      if (signup(db, name, c)) {
        dorparm.timeleft = kept;
        return c;
      }
      continue;
    }
    // With sign-ups off, an unknown name is asked for a password and compared with a dummy hash,
    // so the dialogue runs as it does for a known one.
    const std::string pw = ask("Password: ", true);
    const bool match =
        platform::passwordmatches(pw, known ? c.hash : platform::dummypasswordhash());
    if (!known || !match) {
      say("Wrong name or password.\r\n");
      continue;
    }
    // Tested after the password has matched, so someone who only knows the name does not learn of
    // the lock.
    if (c.locked) endcall("Your logon is not allowed.", "Refused: " + name + " is locked out");
    if (c.pending)
      endcall("Your sign-up waits for the sysop.", "Refused: " + name + " not approved yet");
    dorparm.timeleft = kept;
    return c;
  }
  endcall("Three wrong logons: goodbye.", "Refused: three failed logons");
}

void endcall(const std::string& tocaller, const std::string& why) {
  if (!tocaller.empty()) {
    say("\r\n" + tocaller + "\r\n");
    // The text must be sent out before fatal ends the run. An empty tocaller skips this and leaves
    // only the log entry.
    drainoutput();
  }
  fatal(kCallEnded, why.substr(0, 60));
}
