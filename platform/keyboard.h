// The local (sysop's) keyboard, in BIOS form.
#pragma once
#include <string>

namespace platform {

// Next waiting key, without waiting: "" when none; one byte for an ASCII key;
// NUL + scan code for an extended key (F1 59, F8 66, F9 67, Up 72, Down 80,
// Left 75, Right 77, PgUp 73, PgDn 81, Home 71, End 79, Ins 82, Del 83,
// Alt+C 46, Alt+R 19).
std::string keypoll();
// Discard everything typed ahead.
void keyflush();
// Descriptor to wait on for keys, -1 when there is no local keyboard.
int keyfd();

}  // namespace platform
