#include "tavercfg/numberfield.h"

#include <algorithm>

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
  long top = 1;
  for (int i = 0; i < at.width; ++i) top *= 10;
  low = std::max(low, -(top / 10 - 1));
  high = std::min(high, top - 1);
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
    // Refused: the record never holds a value its field cannot.
    showhelp("Please enter a number from " + std::to_string(low) + " to " + std::to_string(high),
             helpflags);
  }
}
