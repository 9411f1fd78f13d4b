/*
 * Appends stamped lines to the session's log file and, while debugging is on, indented lines
 * without a stamp to the debug file. Both names pass through nodepath with the current task, and
 * an empty name means nothing is written.
 */
#include "tavernix/log.h"

#include "common/helpers.h"
#include "platform/host/dosfile.h"
#include "tavernix/clockreading.h"
#include "tavernix/nodepath.h"
#include "tavernix/session.h"

namespace {

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void appendline(const std::string& name, const std::string& line) {
  platform::dosfile f;
  f.open(name, platform::filemode::append);
  f.write(line);
}

}  // namespace

std::string timestamp() {
  // Date and time come from one reading, so midnight cannot fall between them.
  const clockreading now = clocknow();
  const std::string& date = now.date;
  int month = digitpair(date, 0);
  int day = digitpair(date, 3);
  // A first number above 12 can only be a day: 31 and 12 become 31 Dec. Otherwise the month is
  // taken to come first, so 07 and 05 give 05 Jul.
  if (month > 12) std::swap(month, day);
  const std::string d = twodigits(day);
  std::string m = (month >= 1 && month <= 12) ? kMonths[month - 1] : "???";
  std::string yy = date.size() >= 10 ? date.substr(8, 2) : "00";
  return d + " " + m + " " + yy + " " + now.time;
}

void logline(std::string_view message) {
  setarea("Logging Module");
  // NUL bytes too: before the parameter file is read the field was never assigned.
  const std::string name = nodepath(fieldtrim(dorparm.tavernix.logfile), dorparm.tavernix.task);
  if (name.empty()) return;
  if (message.empty())
    appendline(name, "\r\n");
  else
    appendline(name, timestamp() + " " + std::string(message) + "\r\n");
}

bool debugging() { return dorparm.debug != 0; }

void debugline(std::string_view message) {
  if (!debugging()) return;
  const std::string name = debugfilename();
  if (name.empty()) return;
  appendline(name, "    " + std::string(message) + "\r\n");
}

std::string debugfilename() {
  return nodepath(trimfield(dorparm.tavernix.debugfile), dorparm.tavernix.task);
}
