/*
 * Turns door types and privileges into menu items and back. Items count from 1 because entry 0 of
 * each list is unused, while the value tables start at 0, hence the steps of one in the
 * conversions. For privilegelist and both privilege conversions valuesfor decides whether a BBS
 * type has named levels; a null table means it has none.
 */
#include "tavercfg/gamelists.h"

#include "common/typetexts.h"

namespace {

constexpr int kPrivileges = 12;  // the last has no name and stands for 0
const char* const kPrivilegeNames[kPrivileges] = {"Twit    ", "Disgrace", "Limited ", "Normal  ",
                                                  "Worthy  ", "Privil  ", "Favoured", "Extra   ",
                                                  "Clerk   ", "AsSysop ", "Sysop   ", ""};
// An item number, one more than the name's index 9.
constexpr int kAsSysop = 10;

// Opus 1.1x; Opus 1.2x keeps the numbering of the Opus record, as the main
// program reads it.
const int16_t kOpusValues[kPrivileges] = {16, 48, 64, 80, 96, 112, 128, 144, 160, 176, 208, 0};
// Maximus 1.02, where this list gives Sysop 10.
const int16_t kMaximusValues[kPrivileges] = {-2, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 0};

const int16_t* valuesfor(int16_t bbstype) {
  switch (bbstype) {
    case 1:
    case 4:
      return kOpusValues;
    case 2:
      return kMaximusValues;
    default:
      return nullptr;
  }
}

}  // namespace

int16_t yesnovalue(bool yes) { return yes ? -1 : 0; }

std::vector<std::string> doortypelist() {
  std::vector<std::string> items{""};
  for (const doortypetext& t : kDoorTypeTexts) items.emplace_back(t.listtext);
  return items;
}

std::string doortypeitem(int16_t doortype) {
  const doortypetext* t = doortypetextfor(doortype);
  // As wide as a list item, so drawing it covers the one shown before.
  return t != nullptr ? t->listtext : std::string(21, ' ');
}

bool privilegelist(int16_t bbstype) { return valuesfor(bbstype) != nullptr; }

std::vector<std::string> privilegenames() {
  std::vector<std::string> items{""};
  for (const char* n : kPrivilegeNames) items.emplace_back(n);
  return items;
}

int16_t privilegevalue(int16_t bbstype, int item) {
  const int16_t* values = valuesfor(bbstype);
  if (values == nullptr || item < 1 || item > kPrivileges) return 0;
  return values[item - 1];
}

int privilegeitem(int16_t bbstype, int16_t value) {
  const int16_t* values = valuesfor(bbstype);
  if (values == nullptr) return kAsSysop;
  // The first match wins: in the Maximus table 0 stands at index 1 and index 11, so a stored 0
  // shows as item 2, Disgrace, even if item 12 was picked.
  for (int i = 0; i < kPrivileges; ++i)
    if (values[i] == value) return i + 1;
  return kAsSysop;
}
