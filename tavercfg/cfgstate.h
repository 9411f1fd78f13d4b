// The configuration program's state: the display settings, the screen
// geometry and the one parameter record being edited.
#pragma once
#include <cstdint>
#include <string>

#include "common/prmrecord.h"

// Display settings handed to the menus and message boxes.
struct screencfgrecord {
  int16_t adapter = 7;
  int16_t frameattr = 113;
  int16_t textattr = 112;
  int16_t hiliteattr = 31;
};

struct cfgstaterecord {
  screencfgrecord screen;
  int rows = 25;        // R
  int centre = 12;      // M = R / 2
  bool mouse = false;   // the terminal reports mouse clicks
  prmrecord prm;        // the record being edited
  std::string prmname;  // the chosen file: its list entry, blanks kept
};

extern cfgstaterecord cfgstate;

// Background of the screen: light shade, cyan on red.
constexpr uint8_t kBackChar = 176;
constexpr uint8_t kBackAttr = 67;

// The text's length as a screen width.
inline int textwidth(const std::string& s) { return static_cast<int>(s.size()); }
