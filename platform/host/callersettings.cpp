// The [callers] and [system TAG] sections of tavernix.ini.
#include <cctype>

#include "platform/host/settings.h"

namespace platform {

namespace {

std::string upper(std::string s) {
  // toupper is undefined for negative values other than EOF, so each char goes through unsigned
  // char first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// security and minutes, in both kinds of section.
bool levelline(const std::string& key, const std::string& value, long& security, long& minutes,
               std::string& warning) {
  if (key == "security") {
    if (!settingnumber(value, 0, 32767, security)) warning = "security must be 0 to 32767";
  } else if (key == "minutes") {
    if (!settingnumber(value, 0, 1440, minutes)) warning = "minutes must be 0 to 1440 (a day)";
  } else {
    return false;
  }
  // True means the key was recognised, even when its value was out of range; the warning alone
  // carries that.
  return true;
}

}  // namespace

bool callerssettingsline(callersettings& c, const std::string& section, const std::string& key,
                         const std::string& value, std::string& warning) {
  warning.clear();
  if (section.compare(0, 7, "system ") == 0) {
    const std::string tag = upper(section.substr(7));
    // Indexing creates the entry on first use, even when the key turns out to be unknown. Tags are
    // upper-cased, so [system abc] and [system ABC] fill the same one.
    systemsetting& sys = c.systems[tag];
    if (!levelline(key, value, sys.security, sys.minutes, warning))
      warning = "unknown key \"" + key + "\" in [" + section + "] (security or minutes)";
    return true;
  }
  // False means the section is not handled here; a bad key or value in a known section still
  // returns true, with a warning.
  if (section != "callers") return false;
  const std::string v = value;
  // The branch is empty because levelline has already stored the number or set the warning.
  if (levelline(key, value, c.security, c.minutes, warning)) {
  } else if (key == "database") {
    if (v.empty())
      warning = "database needs a file name";
    else
      c.database = v;
  } else if (key == "unknown_systems") {
    if (v == "refuse" || v == "allow")
      c.allowunknown = v == "allow";
    else
      warning = "unknown_systems must be refuse or allow; refuse is used";
  } else if (key == "signup") {
    if (v == "no" || v == "yes" || v == "approval")
      c.signup = v;
    else
      warning = "signup must be no, yes or approval; no is used";
  } else {
    warning = "unknown key \"" + key + "\" in [callers]";
  }
  return true;
}

}  // namespace platform
