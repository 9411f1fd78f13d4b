/*
 * Turns a connected line into a filled session record for a known caller and keeps the node's call
 * row in the callers database in step. readdoorserver first tries to resume a call of this node on
 * the same connection; failing that, it names the caller by rlogin handshake or typed logon and
 * begins a new call. callopen carries the outcome to enddoorservercall, and joindoorservercall
 * sets it for runs that do not go through readdoorserver. Refusals end the run inside refuserlogin
 * or endcall, so the code after a check relies on it having passed.
 */
#include "tavernix/callers/doorserver.h"

#include "common/helpers.h"
#include "platform/fossil/driver.h"
#include "platform/fossil/rlogin.h"
#include "platform/host/clock.h"
#include "platform/host/passhash.h"
#include "platform/host/settings.h"
#include "tavernix/callerline.h"
#include "tavernix/callers/callersdb.h"
#include "tavernix/callers/identity.h"
#include "tavernix/callers/logon.h"
#include "tavernix/callers/today.h"
#include "tavernix/fatal.h"
#include "tavernix/lastfile/lastfile_common.h"
#include "tavernix/lastfile/lastfile_text.h"
#include "tavernix/log.h"
#include "tavernix/output.h"
#include "tavernix/session.h"

namespace {

constexpr long kSocketRate = 38400;

bool callopen = false;  // this run belongs to a call begun in the database

const platform::callersettings& cs() { return platform::settings().callers; }

// The rlogin refusal: rlogin's error answer, one log entry.
[[noreturn]] void refuserlogin(int port, const std::string& tocaller, const std::string& why) {
  screenwrite("\r\n" + tocaller + "\r\n");
  platform::fossilrloginanswer(port, tocaller);
  // The prefix takes 9 of the 60 characters, so at most 51 of the reason reach the log.
  fatal(kCallEnded, ("Refused: " + why).substr(0, 60));
}

// field selects which setting is read, so security and minutes share one lookup. A tag without an
// entry or a negative value gives the fallback; 0 is a real value and is kept.
long systemlevel(const std::string& tag, long platform::systemsetting::*field, long fallback) {
  const auto it = cs().systems.find(tag);
  if (it == cs().systems.end() || it->second.*field < 0) return fallback;
  return it->second.*field;
}

// The caller's own value wins, then his system's, then the board's: with -1 in the row, 50 for the
// system and 10 for the board, the result is 50.
long securityof(const callerrow& c) {
  if (c.security >= 0) return c.security;
  return systemlevel(c.tag, &platform::systemsetting::security, cs().security);
}

long minutesof(const callerrow& c) {
  if (c.minutes >= 0) return c.minutes;
  return systemlevel(c.tag, &platform::systemsetting::minutes, cs().minutes);
}

// The caller of a handshake: a system's (its password) or one of ours (his).
callerrow rlogincaller(callersdb& db, int port, const platform::rloginfields& f) {
  rloginuser user;
  std::string why = splitserveruser(f.serveruser, user);
  if (!why.empty()) refuserlogin(port, "Login refused: the user name is not valid.", why);
  const long long now = utcnow();
  callerrow c;
  if (user.tagged) {
    systemrow sys;
    const bool known = db.findsystem(user.tag, sys);
    // A wrong tag costs the same time as a wrong password and is told alike.
    const bool match =
        platform::passwordmatches(f.clientuser, known ? sys.hash : platform::dummypasswordhash());
    // known is tested in each check because allowunknown lets a system without a row go on, and
    // such a system has no stored hash or address to compare.
    if (!known && !cs().allowunknown)
      refuserlogin(port, "Login refused.", "unknown system " + user.tag);
    if (known && !match)
      refuserlogin(port, "Login refused.", "wrong password of system " + user.tag);
    if (known && !sys.address.empty() && sys.address != platform::fossilpeeraddress(port))
      refuserlogin(port, "Login refused.", "system " + user.tag + " from another address");
    // Tag and key together identify a caller, so the same name from two systems makes two rows.
    // The first call adds the row: key in compared form, name as typed, hash left empty because
    // the system vouches for him.
    if (!db.findcaller(user.tag, callerkey(user.name), c)) {
      c = callerrow{};
      c.tag = user.tag;
      c.key = callerkey(user.name);
      c.name = user.name;
      c.first = c.last = now;
      c.id = db.addcaller(c);
    }
  } else {
    const bool known = db.findcaller("", callerkey(user.name), c);
    const bool match =
        platform::passwordmatches(f.clientuser, known ? c.hash : platform::dummypasswordhash());
    // One answer covers both cases, so the caller is not told whether the name exists.
    if (!known || !match) refuserlogin(port, "Login refused.", "wrong name or password");
  }
  // Both kinds of caller pass here; a row just added has locked and pending false.
  if (c.locked) refuserlogin(port, "Login refused.", c.name + " is locked out");
  if (c.pending)
    refuserlogin(port, "Your sign-up waits for the sysop.", c.name + " not approved yet");
  return c;
}

void fillcaller(dorparmrecord& dp, callersdb& db, const callerrow& c, long long started) {
  setcallername(dp, c.name);
  setsecurity(dp, securityof(c));
  const long long now = utcnow();
  // usedtoday leaves out this node's running call, so its seconds are taken off separately. With
  // 60 minutes a day, 1200 seconds used and a call begun 600 seconds ago, 3600 - 1200 - 600 leaves
  // 1800, a timeleft of 30. Part minutes are dropped, and a negative rest becomes 0.
  const long long left = minutesof(c) * 60 - db.usedtoday(c.id, today(), dp.tavernix.task, now) -
                         (now > started ? now - started : 0);
  dp.timeleft = saturate16(left > 0 ? left / 60 : 0);
  dp.calls = saturate16(c.calls);
  takescreensize(dp);
}

long terminalrate(const std::string& terminal) {
  const auto slash = terminal.find('/');
  return slash == std::string::npos
             ? kSocketRate
             : numberor(terminal.substr(slash + 1), 300, 1000000, kSocketRate);
}

}  // namespace

void readdoorserver(dorparmrecord& dp) {
  screenwrite("      Door server caller ...\r\n");
  settextdefaults(dp);
  dp.tavernix.helplevel = -1;
  setcallerport(dp, remoteport(dp));
  setterminalkind(dp, true, false);
  const int port = dp.tavernix.comport;
  // The caller is on the line before he has a name; the start-up's FOSSIL
  // check comes later (it purges the input, which holds the handshake), and
  // without a line it ends the run.
  uint8_t revision = 0;
  if (platform::fossilinit(port, revision) != platform::kFossilSignature) return;
  const bool local = port == platform::kFossilLocalPort;
  dp.userbaud = local ? 0 : kSocketRate;

  std::unique_ptr<callersdb> db;
  try {
    db = std::make_unique<callersdb>(cs().database, true);
  } catch (const callersdberror& e) {
    logline("Callers database " + std::string(e.what()));
    // An rlogin caller gets the text as the handshake's answer, so endcall is then given an empty
    // one and does not send it twice.
    if (platform::fossilrloginline(port)) platform::fossilrloginanswer(port, "Not available now.");
    endcall(platform::fossilrloginline(port) ? "" : "Not available now.",
            "Callers database unusable");
  }
  try {
    const int node = dp.tavernix.task;
    const std::string line = platform::fossillineid(port);
    callrow call;
    // The same connection as the node's call: a run after one of its doors.
    if (!local && !line.empty() && db->findcall(node, call) && call.line == line) {
      callerrow c;
      // A one-shot call has had its door, and a caller whose row is gone cannot go on. The row is
      // ended first because the endcall after it does not return.
      if (call.oneshot || !db->findcallerbyid(call.caller, c)) {
        db->endcall(node, utcnow(), today());
        endcall("", "Call ended after its door");
      }
      db->touchcall(node, utcnow());
      // The original start is passed, so time spent in doors comes off the minutes too.
      fillcaller(dp, *db, c, call.started);
      callopen = true;
      return;
    }
    callerrow c;
    std::string selection;
    if (platform::fossilrloginline(port)) {
      platform::rloginfields f;
      const std::string why = platform::fossilrloginhandshake(port, f);
      if (!why.empty()) refuserlogin(port, "rlogin handshake not understood.", why);
      std::string bad;
      // The door request is checked before the caller is looked up, so a bad one adds no caller
      // row.
      const bool xtrn = xtrnselection(f.terminal, selection, bad);
      if (!bad.empty()) refuserlogin(port, "Login refused: no such door.", bad);
      c = rlogincaller(*db, port, f);
      dp.userbaud = static_cast<int32_t>(terminalrate(f.terminal));
      // The empty answer accepts the login, so it must wait until rlogincaller has made all its
      // checks.
      platform::fossilrloginanswer(port, "");
      if (xtrn) {
        setfield(dp.selection, selection);
        dp.oneshot = -1;
        screenwrite("    One-Shot mode selected ...  Selection => " + fieldtext(dp.selection) +
                    "\r\n");
      }
    } else {
      c = logon(*db);
    }
    call.node = node;
    call.caller = c.id;
    // An empty id is never matched again: the test above and joindoorservercall both need a
    // non-empty one.
    call.line = local ? std::string() : line;
    call.started = utcnow();
    call.oneshot = dp.oneshot == -1;
    db->begincall(call, call.started, today());
    callopen = true;
    // Read again because begincall has counted this call in the row; the earlier copy would give a
    // calls figure one short.
    db->findcallerbyid(c.id, c);
    fillcaller(dp, *db, c, call.started);
    debugline("Door server caller " + c.name + (c.tag.empty() ? "" : " of " + c.tag));
  } catch (const callersdberror& e) {
    logline("Callers database " + std::string(e.what()));
    endcall("Not available now.", "Callers database unusable");
  }
}

void takescreensize(dorparmrecord& dp) {
  // Other board types and lines without rlogin keep the size already in the record.
  if (dp.tavernix.bbstype != 8 || !platform::fossilrloginline(dp.tavernix.comport)) return;
  platform::fossilservice();  // an answer to the request may be waiting
  int rows = 0, cols = 0;
  if (platform::fossilscreensize(dp.tavernix.comport, rows, cols)) {
    dp.scrlength = saturate16(rows);
    dp.scrwidth = saturate16(cols);
  }
}

void joindoorservercall() {
  if (dorparm.tavernix.bbstype != 8) return;
  try {
    callersdb db(cs().database, false);
    callrow call;
    const std::string line = platform::fossillineid(dorparm.tavernix.comport);
    // A missing file leaves the database closed, and isopen stops the test before findcall is
    // reached. The id must match as well as the node, or a row left by an earlier connection would
    // be taken for this call.
    callopen = db.isopen() && !line.empty() && db.findcall(dorparm.tavernix.task, call) &&
               call.line == line;
  } catch (const callersdberror& e) {
    logline("Callers database " + std::string(e.what()));
  }
}

void enddoorservercall(int fatalcode) {
  if (!callopen) return;
  // Cleared before any work, so a second end in the same run counts nothing.
  callopen = false;
  const bool refuseddoor = fatalcode == 6 || fatalcode == 10 || fatalcode == 11;
  if (refuseddoor && dorparm.oneshot == -1) {
    modemsend("\r\nThat door is not available.\r\n");
    drainoutput();
  }
  try {
    // Opened anew, since the handle used by readdoorserver lives only as long as that function.
    callersdb db(cs().database, false);
    if (db.isopen()) db.endcall(dorparm.tavernix.task, utcnow(), today());
  } catch (const callersdberror& e) {
    logline("Callers database " + std::string(e.what()));
  }
}
