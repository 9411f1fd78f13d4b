// Caller-record readers: fill the caller part of the session record from the
// files the BBS left in the system directory.
#pragma once
#include "common/dorparm.h"

void readmaxuser(dorparmrecord& dp);   // Maximus 1.02: lastus<node>.bbs
void readopususer(dorparmrecord& dp);  // Opus 1.1x / 1.2x: lastus<node>.dat
void readexitinfo(dorparmrecord& dp);  // RemoteAccess: exitinfo.bbs + DORINFO1.DEF
