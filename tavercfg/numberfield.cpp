#include "tavercfg/numberfield.h"

#include "tavercfg/fieldedit.h"
#include "tavercfg/keycodes.h"
#include "tavercfg/numbertext.h"
#include "tavercfg/screenops.h"
#include "tavercfg/showhelp.h"

std::string numbertextof(long value, int width) {
  std::string s = std::to_string(value);
  if (s.size() < static_cast<std::size_t>(width)) s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

int editnumber(long& value, long low, long high, const numberplace& at, const std::string& prompt,
               int helpflags) {
  showhelp(prompt, helpflags);
  for (;;) {
    std::string text = numbertextof(value, at.width);
    int key = 0;
    fieldedit(text, key, true, at.normalattr, at.editattr, at.row, at.col);
    double typed = 0;
    const bool fits = readnumber(text, typed) && typed >= static_cast<double>(low) &&
                      typed <= static_cast<double>(high);
    if (key == kKeyEsc || fits) {
      if (key != kKeyEsc) value = static_cast<long>(typed);
      printat(numbertextof(value, static_cast<int>(text.size())), at.row, at.col, at.normalattr);
      return key;
    }
    // Refused: the record never holds a value its integer cannot. A value
    // wider than the field on the screen is kept (an imported file may have
    // one): the field widens to show it.
    showhelp("Please enter a number from " + std::to_string(low) + " to " + std::to_string(high),
             helpflags);
  }
}
