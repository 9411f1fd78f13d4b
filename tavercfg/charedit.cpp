/*
 * Asks Y/N questions one key at a time: charedit draws the answer, reads a key and redraws, and
 * askyesno repeats that until an exit key. The answer string lives across the rounds, so a chosen
 * Y stays while other keys are tried.
 */
#include "tavercfg/charedit.h"

#include "platform/screen/screen.h"
#include "tavercfg/keycodes.h"
#include "tavercfg/keyinput.h"
#include "tavercfg/screenops.h"

namespace {

constexpr int kAnswerNormalAttr = 95;  // bright white on magenta
constexpr int kAnswerEditAttr = 112;

}  // namespace

void charedit(std::string& answer, int& exitkey, int normalattr, int editattr, int row, int col) {
  const platform::cursorshape saved = platform::getcursorshape();
  // answer[0] is written below, so there must be one character.
  if (answer.empty()) answer = " ";
  platform::setcursorshape(platform::cursorshape::normal);
  printat(answer.substr(0, 1), row, col, editattr);
  cursorat(row, col);
  int key = waitkey();
  if (key > 0) {
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    if (key == 'Y' || key == 'N') answer[0] = static_cast<char>(key);
  }
  exitkey = key;
  printat(answer.substr(0, 1), row, col, normalattr);
  platform::setcursorshape(saved);
}

yesnoresult askyesno(char answer, int row, int col, bool escends) {
  std::string a(1, answer);
  int key = 0;
  // Once input has ended, Esc is taken even without escends.
  do {
    charedit(a, key, kAnswerNormalAttr, kAnswerEditAttr, row, col);
  } while (key != kKeyEnter && !(key == kKeyEsc && (escends || inputended())));
  return yesnoresult{a[0], key};
}
