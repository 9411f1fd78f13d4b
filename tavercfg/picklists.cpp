#include "tavercfg/picklists.h"

#include <cstdlib>

#include "common/helpers.h"

namespace {

const std::vector<std::string> kBbsTypes = {"", "Opus 1.1x    ", "Maximus 1.02 ", "Remote Access",
                                            "Opus 1.2x    "};
const std::vector<std::string> kLocked = {"",      "Float", "  300", " 1200", " 2400",
                                          " 4800", " 9600", "19200", "38400"};

}  // namespace

std::vector<std::string> bbstypelist() { return kBbsTypes; }
std::vector<std::string> lockedlist() { return kLocked; }
std::vector<std::string> snooplist() { return {"", "On ", "Off"}; }
std::vector<std::string> helplevellist() { return {"", "Lowest    ", "Follow BBS"}; }

std::string bbstypename(int16_t bbstype) {
  if (bbstype < 1 || bbstype >= static_cast<int16_t>(kBbsTypes.size())) return std::string(13, ' ');
  return kBbsTypes[static_cast<std::size_t>(bbstype)];
}

int32_t lockedvalue(int item) {
  if (item < 2 || item >= static_cast<int>(kLocked.size())) return 0;
  return std::atoi(kLocked[static_cast<std::size_t>(item)].c_str());
}

int lockeditem(int32_t locked) {
  for (int i = 1; i < static_cast<int>(kLocked.size()); ++i)
    if (lockedvalue(i) == locked) return i;
  return 1;
}

std::string lockedtext(int32_t locked) {
  if (locked <= 0) return "Float";
  std::string s = longtext(locked);
  if (s.size() < 5) s.resize(5, ' ');
  return s;
}
