// Keys and mouse clicks for the configuration program, and waiting for them.
// Keys come back as the key codes of keycodes.h; Ctrl+C ends the program.
#pragma once
#include "platform/screen/keyboard.h"

// Next key without waiting, 0 when none.
int pollkey();
// Next mouse click without waiting; false when none (or no mouse).
bool pollclick(platform::mouseclick& click);
// Wait for a key. Without a local keyboard: Esc, so no loop waits for ever.
int waitkey();
// Wait for a key at most this long; true when a key ended the wait (the key
// is discarded, as is everything typed ahead).
bool waitkeyfor(double seconds);
// True when no key can come any more (no local keyboard, or a test's keys
// are used up): ask after a poll found nothing.
bool inputended();
// Let the screen show and sleep until input may have arrived (ms at most).
void idle(int ms);

// Tests replace the keyboard and the mouse: keys() gives the next key code or
// 0 when none is left; clicks() the next click (false when none). With a
// source set, waiting never blocks: a test that runs out of keys gets Esc.
using keysourcefn = int (*)();
using clicksourcefn = bool (*)(platform::mouseclick&);
void setinputsource(keysourcefn keys, clicksourcefn clicks);
