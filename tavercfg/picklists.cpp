/*
 * Translates between menu item numbers, record values and screen texts. Lists start with an empty
 * entry so that items count from 1. The locked speeds are read from the menu texts themselves, so
 * one table serves both directions.
 */
#include "tavercfg/picklists.h"

#include <cstdlib>

#include "common/helpers.h"
#include "common/typetexts.h"

namespace {

const std::vector<std::string> kLocked = {"",      "Float", "  300", " 1200", " 2400",
                                          " 4800", " 9600", "19200", "38400"};

}  // namespace

std::vector<std::string> bbstypelist() {
  std::vector<std::string> items = {""};
  for (const bbstypetext& t : kBbsTypeTexts) items.emplace_back(t.listtext);
  return items;
}
std::vector<std::string> lockedlist() { return kLocked; }
std::vector<std::string> snooplist() { return {"", "On ", "Off"}; }
std::vector<std::string> helplevellist() { return {"", "Lowest    ", "Follow BBS"}; }

// Item 1 gives -1 and item 2 gives 0, so both lists must keep that order.
int16_t onoffvalue(int item) { return static_cast<int16_t>(item - 2); }

std::string bbstypename(int16_t bbstype) {
  const bbstypetext* t = bbstypetextfor(bbstype);
  return t != nullptr ? t->listtext : std::string(13, ' ');
}

std::string syspathprompt(int16_t bbstype) {
  const bbstypetext* t = bbstypetextfor(bbstype);
  // Relies on type 1 being in the table.
  return t != nullptr ? t->syspathprompt : bbstypetextfor(1)->syspathprompt;
}

int32_t lockedvalue(int item) {
  if (item < 2 || item >= static_cast<int>(kLocked.size())) return 0;
  // atoi skips the leading blanks: "  300" gives 300.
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
  // Padding lets 300 fully cover a 38400 drawn before it.
  if (s.size() < 5) s.resize(5, ' ');
  return s;
}
