// The local (sysop's) keyboard, in BIOS form.
#pragma once
#include <string>

#include "platform/screen/cells.h"

namespace platform {

// Next waiting key, without waiting: "" when none; one byte for an ASCII key;
// NUL + scan code for an extended key (F1 59 .. F10 68, F8 66, F9 67, F11 133,
// F12 134, Up 72, Down 80, Left 75, Right 77, PgUp 73, PgDn 81, Home 71,
// End 79, Ins 82, Del 83, Shift+Tab 15, Alt+letter as the BIOS gave it:
// Alt+C 46, Alt+R 19, Alt+digit 120..129).
std::string keypoll();
// Discard everything typed ahead.
void keyflush();
// A key in BIOS form typed for this keyboard elsewhere (a watcher of the
// node): keypoll() gives it as if it were typed here.
void keypush(const std::string& key);
// Descriptor to wait on for keys, -1 when there is no local keyboard.
int keyfd();

// The mouse, where the terminal reports one: button presses at a cell
// (mouseclick, cells.h).
// Ask the terminal for button presses (or stop asking); kept across a start
// of the renderer.
void mouseenable(bool on);
// Enabled and the terminal reports the mouse.
bool mouseavailable();
// Next pending click, without waiting: false when none. Keys read on the way
// wait for keypoll(), as clicks read by keypoll() wait here.
bool mousepoll(mouseclick& click);
// A key or a click was read from the terminal and not yet taken (waiting on
// keyfd() would not see it).
bool inputqueued();

// One key from ncurses in BIOS form: code is a character (wide, from
// get_wch) or, with funckey, a KEY_ code; alt when ESC came just before it.
// "" for a key that has no BIOS form.
std::string keytranslate(int code, bool funckey, bool alt);

}  // namespace platform
