// Caller-record readers: fill the caller part of the session record from the
// files the BBS left in the system directory (names found in any case). A
// missing or empty file ends the program with fatal error 1 "Cant Find " +
// the file name; a short file reads as zero bytes beyond its end.
#pragma once
#include "common/dorparm.h"

void readmaxuser(dorparmrecord& dp);   // Maximus 1.x-3.x: lastus<node>.bbs (task 0: lastusER.bbs)
void readopususer(dorparmrecord& dp);  // Opus 1.1x / 1.2x: lastus<node>.dat (task 0: lastus00.dat)
void readexitinfo(dorparmrecord& dp);  // RemoteAccess: exitinfo.bbs + DORINFO1.DEF
// Today's BBS packages, by the drop file they hand a door (lines CR LF or LF):
void readdoor32(dorparmrecord& dp);   // DOOR32.SYS; a telnet caller's socket becomes the port
void readdoorsys(dorparmrecord& dp);  // DOOR.SYS, 52 lines or the 31-line short form
void readdorinfo(dorparmrecord& dp);  // DORINFO<task>.DEF, else DORINFO1.DEF
