// File queries by directory search. DOS allowed names of 64 characters;
// here the host's own limit applies (a longer name is simply not found).
#include <vector>

#include "common/helpers.h"
#include "platform/host/clock.h"
#include "platform/host/dosfile.h"
#include "platform/host/fault.h"

namespace {

constexpr int kFindFiles = 0x27;     // normal, read-only, hidden, system, archive
constexpr int kFindWithDirs = 0x16;  // hidden, system, directories

// First match of a find-first search, false when there is none. A failing
// search counts as no match, as a critical error answered with "fail" did.
bool findfirst(const std::string& name, int attr, platform::findentry& found,
               bool readonly = true) {
  if (name.empty()) return false;
  try {
    std::vector<platform::findentry> entries = platform::dosfind(name, attr, readonly);
    if (entries.empty()) return false;
    found = entries.front();
    return true;
  } catch (const platform::fault&) {
    return false;
  }
}

}  // namespace

int16_t fileexists(const std::string& name) {
  platform::findentry e;
  return findfirst(name, kFindFiles, e, false) ? -1 : 0;
}

int32_t filesize(const std::string& name) {
  platform::findentry e;
  if (!findfirst(name, kFindFiles, e, false)) return -1;
  // A size past 2 GiB cannot be told apart from "not found" otherwise.
  return e.size > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(e.size);
}

void filedate(const std::string& name, filedaterecord& rec) {
  rec.year = 0;
  platform::findentry e;
  if (!findfirst(name, kFindWithDirs, e)) return;
  const platform::clockparts t = platform::clocksplit(static_cast<long long>(e.mtime));
  rec.year = static_cast<int16_t>(t.year);
  rec.month = static_cast<int16_t>(t.month);
  rec.day = static_cast<int16_t>(t.day);
  rec.hour = static_cast<int16_t>(t.hour);
  rec.minute = static_cast<int16_t>(t.minute);
  rec.second = static_cast<int16_t>((t.second > 59 ? 59 : t.second) & ~1);  // two-second steps
  rec.sizelow = static_cast<int16_t>(e.size & 0xFFFFu);
  rec.sizehigh = static_cast<int16_t>(e.size >> 16);
  rec.attribute = static_cast<int16_t>(e.attr & 0xFF);
}

long long filestamp(const std::string& name) {
  platform::findentry e;
  return findfirst(name, kFindWithDirs, e) ? static_cast<long long>(e.mtime) : 0;
}
