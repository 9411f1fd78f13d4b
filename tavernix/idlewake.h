// When a line input that nobody types into next has something to do, so that
// its wait sleeps until then instead of waking to find nothing.
#pragma once

struct idlemoments {
  double now = 0;             // the system timer, seconds since midnight
  double idlestart = 0;       // the idle start, whole seconds of the timer
  bool watched = false;       // idletimeapplies(): the time-out applies
  bool reminds = false;       // ... and the reminder
  int reminder = 0;           // seconds idle before the reminder
  int timeout = 0;            // seconds idle before the time-out
  bool countershown = false;  // the idle counter is seen on the sysop's screen
  double untilminute = -1;    // seconds until the time count takes a minute off; < 0 none
};

// Seconds from now to the next of them, a moment past it (at most a minute).
double idlewake(const idlemoments& m);
// Wait for a key, the caller, a hang-up or a signal, or the next of them.
void waitidle(const idlemoments& m);
