// The one-key answer of the Y/N questions.
#pragma once
#include <string>

// Show the answer's one character at (row, column) in the edit attribute and
// read one key: Y or N (either case) replace the character; the exit key is
// the key's code, a-z upper-cased, or minus the scan code of an extended key.
// The character is then drawn in the normal attribute. Callers loop until
// the exit key they want.
void charedit(std::string& answer, int& exitkey, int normalattr, int editattr, int row, int col);

// A Y/N question answered with charedit at (row, column) in the answer
// colours, starting on answer, asked until Enter (or Esc when escends).
struct yesnoresult {
  char answer;
  int key;
};
yesnoresult askyesno(char answer, int row, int col, bool escends);
