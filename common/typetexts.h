// The texts of the BBS-type and door-type codes, shared by the configuration
// program's lists and the exit-record report.
#pragma once
#include <cstdint>

struct bbstypetext {
  int16_t code;
  const char* listtext;       // the configuration program's list item, 13 characters
  const char* reporttext;     // what the report prints after the number
  const char* syspathprompt;  // the help line of the system-path field
};

struct doortypetext {
  int16_t code;
  const char* listtext;    // the configuration program's list item, 21 characters
  const char* reporttext;  // nullptr: the report prints nothing (and ends no line)
};

// Codes 1 to 8, in code order.
extern const bbstypetext kBbsTypeTexts[8];
// Codes 0 to 18, in code order.
extern const doortypetext kDoorTypeTexts[19];

// The entry of a code; nullptr for a code without texts.
const bbstypetext* bbstypetextfor(int code);
const doortypetext* doortypetextfor(int code);
