// The one-line field editor: every text and number field of the program.
#pragma once
#include <string>

#include "common/fields.h"

// Edit text in place at (row, column); its length is the field's width.
// Returns with the exit key (keycodes.h): Enter, Esc, any other control key,
// an extended key other than the editing ones, Backspace on the first column,
// Left or Right at the field's edges, or the printable key typed on the last
// column. text is then what the field shows (same width, blanks kept), drawn
// in the normal attribute. numberonly: only digits, "-", "+", ".", "E", "e"
// can be typed. An empty text returns at once with exitkey unchanged.
void fieldedit(std::string& text, int& exitkey, bool numberonly, int normalattr, int editattr,
               int row, int col);

// A record field's text for editing: bytes never assigned (NUL) show as
// blanks and are stored back as blanks.
template <std::size_t N>
std::string fieldedittext(const textfield<N>& field) {
  std::string text = fieldtext(field);
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}
