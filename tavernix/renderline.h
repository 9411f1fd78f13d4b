// The menu-file renderer.
#pragma once
#include <cstdint>
#include <string_view>

// Render one line (with its CR LF) or the prompt: screen text with
// screenwrite, then modem text with modemsend. Clears stopflag.
void renderline(std::string_view line, int16_t& stopflag);

struct ansicolour {
  int intensity;   // 0 or 1
  int foreground;  // 30..37
  int background;  // 40..47
  int attribute;   // the attribute with its blink bit cleared
};
ansicolour attrtoansi(int attribute);
