// The pick lists of the games editor: door types and privileges, and the
// privilege values of each BBS's own numbering.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The flag of a Y/N field (active, fossil): Y -1, N 0.
int16_t yesnovalue(bool yes);

// Door-type items (entry 0 unused, item i is door type i - 1), 21
// characters each, for every kind the door menu writes.
std::vector<std::string> doortypelist();
// The item of a door type; blanks for a type outside the list.
std::string doortypeitem(int16_t doortype);

// The BBS numbers privileges by named levels (a pick list) rather than by a
// typed security level.
bool privilegelist(int16_t bbstype);
// Privilege items (entry 0 unused, 11 names of 8 characters, item 12 empty).
std::vector<std::string> privilegenames();
// The value item (1..12) stands for in the BBS's numbering.
int16_t privilegevalue(int16_t bbstype, int item);
// The item a value shows as: the first whose value it is; none: AsSysop.
int privilegeitem(int16_t bbstype, int16_t value);
