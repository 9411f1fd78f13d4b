// A number field: edited as text, read as a number, refused and edited
// again while the value does not fit the field on the screen and the record.
#pragma once
#include <string>

struct numberplace {
  int row, col, width;
  int normalattr, editattr;
};

// The value's digits padded with blanks to the width.
std::string numbertextof(long value, int width);

// Show the prompt (with the help flags) and edit the value at its place
// until a value from low to high (that width digits can show) is typed or
// Esc ends it. Returns the exit key; the value changes only when it is not
// Esc, and is drawn again in the normal attribute either way.
int editnumber(long& value, long low, long high, const numberplace& at, const std::string& prompt,
               int helpflags);
