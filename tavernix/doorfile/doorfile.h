// Drop-file writers and their dispatch table.
#pragma once
#include "common/dorparm.h"

using doorwriter = void (*)(const dorparmrecord&);

struct doorkind {
  const char* label;  // five characters ("Exit" four), for the hand-off log line
  doorwriter writer;  // nullptr: no drop file
};

// The entry for a door type 0..18; nullptr for any other value.
const doorkind* doorkindfor(int doortype);

void writedorinfo(const dorparmrecord& dp);     // 1  DORINFOn.DEF
void writegapdoorsys(const dorparmrecord& dp);  // 2  DOOR.SYS, 31 lines
void writeuserinfo(const dorparmrecord& dp);    // 3  USERINFO.TXT
void writechaintxt(const dorparmrecord& dp);    // 4  CHAIN.TXT
void writesfdoors(const dorparmrecord& dp);     // 5  SFDOORS.DAT
void writepcb118(const dorparmrecord& dp);      // 6  PCBoard 11.8a
void writepcb121(const dorparmrecord& dp);      // 7  PCBoard 12.1
void writepcb140(const dorparmrecord& dp);      // 8  PCBoard 14.0
void writewildcat113(const dorparmrecord& dp);  // 9  CALLINFO.BBS
void writewildcat20(const dorparmrecord& dp);   // 10 CALLINFO.BBS
void writeuserfile(const dorparmrecord& dp);    // 11 USERFILE
void writegtuser(const dorparmrecord& dp);      // 12 GTUSER.BBS
void writegenesis(const dorparmrecord& dp);     // 13 CALLINFO.BBS
void writedoorsys(const dorparmrecord& dp);     // 16 DOOR.SYS, 52 lines
void writedoor32(const dorparmrecord& dp);      // 18 DOOR32.SYS
