// BBS type 8, the door server: callers that Tavernix knows itself, from
// other boards by rlogin or straight from telnet through a logon, kept in
// the callers database. The first run of a call finds out who the caller is;
// the runs after each door of the same call know him by his connection.
#pragma once
#include "common/dorparm.h"

// Fill the caller part of the session record, or end the call with fatal
// error 12 (refused, or its one door done). The line is opened here.
void readdoorserver(dorparmrecord& dp);

// The caller's screen from the rlogin client's window size, when one came
// (before the menu, or since: the hand-off's drop file takes it).
void takescreensize(dorparmrecord& dp);

// A run of a call that is not a menu run (the door runner, the exit record
// in dorparm, its line open): take part in the node's door-server call, so
// that an end of the call there (carrier lost, time up) counts it too.
void joindoorservercall();

// The door server's call on this node ends now (a fatal end with this code,
// 0 for a door that returns to the BBS): its minutes are counted, once. A
// one-shot door refused (fatal 6, 10, 11) is told to the caller. Nothing
// without a call.
void enddoorservercall(int fatalcode);
