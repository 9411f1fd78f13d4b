// Line input from the caller and the local keyboard, with the sysop keys and
// the inactivity limits.
#pragma once
#include <cstdint>
#include <string>

// One line, ending with the CR that finished it; masked echoes "." for each.
// With prompt (the menu's), a message the sysop sent from the console is
// shown to the caller meanwhile, and the prompt drawn again after it.
std::string lineinput(int16_t masked, void (*prompt)() = nullptr);
[[noreturn]] void idletimeout();
// A byte from the caller as the line input takes it: DEL is Backspace, a bare
// LF is Enter, the LF of a CR LF pair is dropped (made empty).
void normalisereceived(std::string& received);
