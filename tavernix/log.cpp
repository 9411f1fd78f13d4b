#include "tavernix/log.h"

#include "platform/dosfile.h"
#include "tavernix/clockreading.h"
#include "tavernix/session.h"

namespace {

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

int twodigits(const std::string& s, std::size_t at) {
  if (at + 1 >= s.size()) return 0;
  return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

void appendline(const std::string& name, const std::string& line) {
  platform::dosfile f;
  f.open(name, platform::filemode::append);
  f.write(line);
}

}  // namespace

std::string timestamp() {
  const clockreading now = clocknow();
  const std::string& date = now.date;
  int month = twodigits(date, 0);
  int day = twodigits(date, 3);
  if (month > 12) std::swap(month, day);
  std::string d = std::to_string(day);
  if (d.size() == 1) d = "0" + d;
  std::string m = (month >= 1 && month <= 12) ? kMonths[month - 1] : "???";
  std::string yy = date.size() >= 10 ? date.substr(8, 2) : "00";
  return d + " " + m + " " + yy + " " + now.time;
}

void logline(std::string_view message) {
  setarea("Logging Module");
  // NUL bytes too: before the parameter file is read the field was never assigned.
  const std::string name = fieldtrim(dorparm.tavernix.logfile);
  if (name.empty()) return;
  if (message.empty())
    appendline(name, "\r\n");
  else
    appendline(name, timestamp() + " " + std::string(message) + "\r\n");
}

void debugline(std::string_view message) {
  if (dorparm.debug == 0) return;
  const std::string name = trimfield(dorparm.tavernix.debugfile);
  if (name.empty()) return;
  appendline(name, "    " + std::string(message) + "\r\n");
}
