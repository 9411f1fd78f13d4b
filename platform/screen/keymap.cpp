// ncurses keys to the BIOS form the programs read.
#include <curses.h>

#include <cctype>
#include <string>

#include "platform/host/cp437.h"
#include "platform/screen/keyboard.h"

namespace platform {

namespace {

// The length is given because a plain "\0" literal would make an empty string. F1 becomes the
// bytes 0 and 59.
std::string extended(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// BIOS scan codes of the letter keys, a to z (what Alt+letter returned).
constexpr int kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

int functionscan(int code) {
  for (int n = 1; n <= 10; ++n)
    if (code == KEY_F(n)) return 58 + n;
  // F11 and F12 do not continue the series that ends with F10 at 68.
  if (code == KEY_F(11)) return 133;
  if (code == KEY_F(12)) return 134;
  switch (code) {
    case KEY_UP:
      return 72;
    case KEY_DOWN:
      return 80;
    case KEY_LEFT:
      return 75;
    case KEY_RIGHT:
      return 77;
    case KEY_PPAGE:
      return 73;
    case KEY_NPAGE:
      return 81;
    case KEY_HOME:
    case KEY_A1:
      return 71;
    case KEY_END:
    case KEY_C1:
      return 79;
    case KEY_IC:
      return 82;
    case KEY_DC:
      return 83;
    case KEY_BTAB:
      return 15;
    default:
      return 0;
  }
}

}  // namespace

std::string keytranslate(int code, bool funckey, bool alt) {
  if (funckey) {
    if (code == KEY_BACKSPACE) return "\b";
    if (code == KEY_ENTER) return "\r";
    const int scan = functionscan(code);
    return scan != 0 ? extended(scan) : std::string();
  }
  if (alt) {
    // The range test comes first because isalpha() is undefined for values beyond a byte, and a
    // letter above 127 would index past the table. C is lowered to c, index 2, scan code 46.
    if (code >= 0 && code < 128 && std::isalpha(code))
      return extended(kLetterScan[std::tolower(code) - 'a']);
    // 1 gives 120 and 9 gives 128; 0 comes after 9 here, so it has its own line.
    if (code >= '1' && code <= '9') return extended(120 + code - '1');
    if (code == '0') return extended(129);
    return std::string();
  }
  if (code == 127 || code == 8) return "\b";
  // A negative code would turn into a huge character value in the cast below.
  if (code < 0) return std::string();
  const int b = unicodecp437(static_cast<char32_t>(code));
  return b >= 0 ? std::string(1, static_cast<char>(b)) : std::string();
}

}  // namespace platform
