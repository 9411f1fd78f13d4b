// A number field: edited as text, read as a number, refused and edited
// again while the value does not fit the record's integer.
#pragma once
#include <string>

struct numberplace {
  int row, col, width;
  int normalattr, editattr;
};

// The value's digits padded with blanks to the width (wider when the digits
// need it).
std::string numbertextof(long value, int width);

// Show the prompt (with the help flags) and edit the value at its place
// until a value from low to high is typed or Esc ends it. The field is width
// characters, or as many as the value's digits take. Returns the exit key; the value changes only
// when it is not Esc, and is drawn again in the normal attribute either way.
int editnumber(long& value, long low, long high, const numberplace& at, const std::string& prompt,
               int helpflags);
