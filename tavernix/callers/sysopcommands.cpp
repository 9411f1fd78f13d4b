#include "tavernix/callers/sysopcommands.h"

#include <cstdio>

#include "platform/host/clock.h"
#include "platform/host/hostenv.h"
#include "platform/host/passhash.h"
#include "platform/host/settings.h"
#include "tavernix/callers/callersdb.h"
#include "tavernix/callers/identity.h"
#include "tavernix/callers/today.h"
#include "tavernix/longoptions.h"

namespace {

constexpr int kDone = 0, kFailed = 1;

int failed(const std::string& why) {
  std::fprintf(stderr, "tavernix: %s\n", why.c_str());
  return kFailed;
}

int usage(const std::string& why) { return badusage(why); }

std::string stamp(long long utc) {
  if (utc <= 0) return "-";
  const platform::clockparts p = platform::clocksplit(utc);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", p.year, p.month, p.day, p.hour,
                p.minute);
  return text;
}

const platform::callersettings& cs() { return platform::settings().callers; }

int addsystem(const std::vector<std::string>& a) {
  if (a.size() < 3 || a.size() > 4) return usage("--add-system needs TAG PASSWORD [ADDRESS]");
  const std::string why = checksystemtag(a[1]);
  if (!why.empty()) return usage(why);
  std::string password = a[2];
  // "-": from standard input, so that it is seen in no process list.
  if (password == "-") {
    std::string in;
    if (platform::readtoend(0, 4096, in) != 0 || in.empty())
      return failed("no password on standard input");
    password = in.substr(0, in.find_first_of("\r\n"));
  }
  if (password.empty() || password.size() > kPasswordMost)
    return usage("a system password has 1 to " + std::to_string(kPasswordMost) + " characters");
  systemrow row;
  row.tag = tagkey(a[1]);
  row.hash = platform::passwordhash(password);
  row.address = a.size() == 4 ? a[3] : "";
  row.added = utcnow();
  if (row.hash.empty()) return failed("no password hash could be made (yescrypt of crypt(3))");
  callersdb db(cs().database, true);
  db.putsystem(row);
  std::printf("System %s may send callers%s.\n", row.tag.c_str(),
              row.address.empty() ? "" : (" from " + row.address).c_str());
  return kDone;
}

int removesystem(const std::vector<std::string>& a) {
  if (a.size() != 2) return usage("--remove-system needs TAG");
  callersdb db(cs().database, false);
  if (!db.isopen() || !db.removesystem(tagkey(a[1])))
    return failed("no system " + tagkey(a[1]) + " in " + cs().database);
  std::printf("System %s removed; its callers stay listed.\n", tagkey(a[1]).c_str());
  return kDone;
}

std::string level(long v) { return v < 0 ? "-" : std::to_string(v); }

int listcallers(const std::vector<std::string>& a) {
  if (a.size() != 1) return usage("--callers takes no arguments");
  callersdb db(cs().database, false);
  if (!db.isopen()) {
    std::printf("No callers yet (%s does not exist).\n", cs().database.c_str());
    return kDone;
  }
  const std::string day = today();
  for (const systemrow& s : db.systems())
    std::printf("system %-16s %s  %s\n", s.tag.c_str(), stamp(s.added).c_str(),
                s.address.empty() ? "any address" : s.address.c_str());
  std::printf("%-16s %-35s %8s %7s %5s %6s %-16s %-16s %s\n", "SYSTEM", "NAME", "SECURITY",
              "MINUTES", "TODAY", "CALLS", "FIRST", "LAST", "STATE");
  for (const callerrow& c : db.callers()) {
    const long long used = c.usedday == day ? c.usedseconds / 60 : 0;
    const std::string state = c.locked ? "locked" : c.pending ? "waiting" : "ok";
    std::printf("%-16s %-35s %8s %7s %5lld %6ld %-16s %-16s %s\n",
                c.tag.empty() ? "-" : c.tag.c_str(), c.name.c_str(), level(c.security).c_str(),
                level(c.minutes).c_str(), used, c.calls, stamp(c.first).c_str(),
                stamp(c.last).c_str(), state.c_str());
  }
  return kDone;
}

int changecaller(const std::vector<std::string>& a) {
  if (a.size() < 3) return usage("--caller needs NAME and a change");
  rloginuser who;
  const std::string why = splitserveruser(a[1], who);
  if (!why.empty()) return usage(why);
  callersdb db(cs().database, false);
  callerrow c;
  if (!db.isopen() || !db.findcaller(who.tag, callerkey(who.name), c))
    return failed("no caller " + a[1] + " in " + cs().database);
  const std::string what = a[2];
  const bool valued = what == "security" || what == "minutes";
  if (valued != (a.size() == 4) || a.size() > 4)
    return usage("--caller " + what + ": wrong arguments");
  long v = -1;
  if (valued && a[3] != "default" &&
      !platform::settingnumber(a[3], 0, what == "security" ? 32767 : 1440, v))
    return usage(what + " must be a number (security 0-32767, minutes 0-1440) or default");
  if (what == "security")
    c.security = v;
  else if (what == "minutes")
    c.minutes = v;
  else if (what == "lock")
    c.locked = true;
  else if (what == "unlock")
    c.locked = false;
  else if (what == "approve")
    c.pending = false;
  else
    return usage("unknown change \"" + what + "\"");
  db.updatecaller(c);
  std::printf("%s%s: %s%s\n", c.tag.empty() ? "" : ("[" + c.tag + "]").c_str(), c.name.c_str(),
              what.c_str(), valued ? (" " + a[3]).c_str() : "");
  return kDone;
}

// The commands below read their words from a[1] on, a[0] being the option.
int guarded(int (*fn)(const std::vector<std::string>&), const char* name,
            const std::vector<std::string>& args) {
  std::vector<std::string> a{name};
  a.insert(a.end(), args.begin(), args.end());
  try {
    return fn(a);
  } catch (const callersdberror& e) {
    return failed(e.what());
  }
}

}  // namespace

int addsystemoption(const std::vector<std::string>& args) {
  return guarded(addsystem, "--add-system", args);
}
int removesystemoption(const std::vector<std::string>& args) {
  return guarded(removesystem, "--remove-system", args);
}
int callersoption(const std::vector<std::string>& args) {
  return guarded(listcallers, "--callers", args);
}
int calleroption(const std::vector<std::string>& args) {
  return guarded(changecaller, "--caller", args);
}

const char* const kAddSystemUsage =
    "  --add-system TAG PASSWORD [ADDRESS]\n"
    "                 let the board TAG send callers by rlogin (\"[TAG]name\", its\n"
    "                 password as the client user name); PASSWORD - reads it from\n"
    "                 standard input; ADDRESS: only from that address\n";
const char* const kRemoveSystemUsage = "  --remove-system TAG   no more callers from TAG\n";
const char* const kCallersUsage = "  --callers      list the systems and every caller remembered\n";
const char* const kCallerUsage =
    "  --caller NAME security N|default, minutes N|default, lock, unlock, approve\n"
    "                 change one caller (NAME as [TAG]name for another board's)\n";
