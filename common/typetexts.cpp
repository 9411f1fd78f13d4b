/*
 * Keeps the display texts in two constant tables and finds an entry by comparing codes, not by
 * indexing. The lookups return pointers into these tables, so a caller neither frees nor changes
 * what it gets.
 */
#include "common/typetexts.h"

// Keep eight rows: a missing one would be zero-filled, and bbstypetextfor(0) would then return an
// entry of null texts. Blanks pad each listtext to its 13 characters.
const bbstypetext kBbsTypeTexts[8] = {
    {1, "Opus 1.1x    ", " => Opus 1.1x", "Enter path to LastUs??.DAT file"},
    {2, "Maximus 1.02 ", " => Max 1.02", "Enter path to LastUs??.DAT file"},
    {3, "Remote Access", " => RA 0.04", "Enter path to ExitInfo file"},
    {4, "Opus 1.2x    ", " => Opus 1.2x", "Enter path to LastUs??.DAT file"},
    // Today's BBS packages, by the drop file they hand a door.
    {5, "DOOR32.SYS   ", " => DOOR32.SYS", "Enter path to DOOR32.SYS file"},
    {6, "DOOR.SYS     ", " => DOOR.SYS", "Enter path to DOOR.SYS file"},
    {7, "DORINFO1.DEF ", " => DORINFO1.DEF", "Enter path to DORINFO?.DEF file"},
    // Callers of Tavernix's own, by rlogin or its logon: no caller file.
    {8, "Door server  ", " => Door server", "Not used: callers come by rlogin or the logon"},
};

// Codes 16 and 17 are found but have a null reporttext, so check that pointer as well as the
// entry.
const doortypetext kDoorTypeTexts[19] = {
    {0, "Return to BBS!       ", "Return to BBS"}, {1, "QBBS Dorinfo/Exitinfo", "QuickBBS"},
    {2, "GAP          Door.Sys", "Gap"},           {3, "Milton   Userinfo.Txt", "Milton"},
    {4, "WWiV         Door.Sys", "WW4"},           {5, "SpitFire  SFDoors.Dat", "Spitfire"},
    {6, "PCB 11.8  PCBoard.Dat", "PCB11"},         {7, "PCB 12.1  PCBoard.Sys", "PCB12"},
    {8, "PCB 14.0        Users", "PCB14"},         {9, "WildCat 1.13 CallInfo", "Wildcat 1.13"},
    {10, "WildCat 2.0  CallInfo", "Wildcat 2.0"},  {11, "Forbes       UserFile", "Forbes"},
    {12, "GTPower    GTUser.Bbs", "GTPower"},      {13, "Genesis  CallInfo.Bbs", "Genesis"},
    {14, "Phoenix      Info.Bbs", "Phoenix"},      {15, "RYBBS       DoorX.Tmp", "RYBBS"},
    {16, "Generic      Door.Sys", nullptr},        {17, "None                 ", nullptr},
    {18, "Door32     Door32.Sys", "Door32"},
};

const bbstypetext* bbstypetextfor(int code) {
  // The stored code widens to int, so 65537 matches nothing instead of wrapping to 1.
  for (const bbstypetext& t : kBbsTypeTexts)
    if (t.code == code) return &t;
  return nullptr;
}

// Code 0 is a real entry here, unlike in bbstypetextfor.
const doortypetext* doortypetextfor(int code) {
  for (const doortypetext& t : kDoorTypeTexts)
    if (t.code == code) return &t;
  return nullptr;
}
