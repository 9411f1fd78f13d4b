// The caller's minutes left, counted down from start-up, and the ending when
// they run out.
#pragma once

// Start counting: the minutes spent from now on come off dorparm.timeleft.
void starttimecount();
// Take the whole minutes spent since the last count off dorparm.timeleft;
// true when it changed. Does nothing before starttimecount().
bool counttime();
// Seconds until counttime() takes the next minute off; -1 before starttimecount().
double secondsuntilcount();
// The caller has no time left: tell him and take fatal error 4.
[[noreturn]] void timeisup();
