// The pick lists of the parameter editor: items as the menus show them and
// the values they stand for.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Item texts, entry 0 unused (vertmenu's layout).
std::vector<std::string> bbstypelist();
std::vector<std::string> lockedlist();
std::vector<std::string> snooplist();
std::vector<std::string> helplevellist();

// The value an item of the snoop or help-level list stands for: On and
// Lowest -1, Off and Follow BBS 0.
int16_t onoffvalue(int item);

// BBS type name as the main screen shows it (13 characters), or blanks for a
// type outside the list.
std::string bbstypename(int16_t bbstype);
// The help line of the system-path field for a BBS type; a type outside the
// list asks for the Opus file.
std::string syspathprompt(int16_t bbstype);
// The locked speed of an item ("Float" reads as 0) and the item of a speed
// (the first when none matches).
int32_t lockedvalue(int item);
int lockeditem(int32_t locked);
// The main screen's locked text: the digits padded to 5, or "Float".
std::string lockedtext(int32_t locked);
