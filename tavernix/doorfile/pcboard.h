// Values the three PCBoard writers share (versions 11.8a, 12.1 and 14.0).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/dorparm.h"
#include "tavernix/doorfile/dropfile.h"
#include "tavernix/doorfile/pcbrecord.h"

// The door rate right-aligned in width characters; a longer rate keeps its
// leading digits (width 4: " 300", "2400", 19200 gives "1920").
std::string ratetext(const dorparmrecord& dp, std::size_t width);
// "Loca" for a local session; else the rate text of four.
std::string ratetextfour(const dorparmrecord& dp);

// The clock's seconds since midnight, with fraction, less 300 when above 300.
double logonseconds();

// HH:MM of the reading, the hour replaced by "01" when it is above 2.
std::string lastcalltime(const clockreading& now);
// MM-DD-YY and YYMMDD of the reading.
std::string shortdate(const clockreading& now);
std::string packeddate(const clockreading& now);

// The sysop password doors are shown, from the site settings: the one of the
// users files and of PCBOARD.DAT 11.8a and 12.1, and the one of PCBOARD.DAT 14.0.
std::string sysopplaceholder();
std::string datplaceholder();

// The last decimal digit of n, as text ("6" for 256).
std::string lastdigit(int32_t n);

// A 128-byte PCBOARD.SYS record with positions 1 to 72, which 11.8a and 12.1
// share; each version overlays its own fields from position 73 on.
pcbrecord pcbsys118head(const dorparmrecord& dp);

// Items 1 to 93 of line 2 of PCBOARD.DAT 11.8a, which 12.1 repeats, and the
// line made of items joined by commas.
std::vector<std::string> pcbdatitems(const dorparmrecord& dp);
std::string pcbdatline(const std::vector<std::string>& items);

// A users record of the given length with the 11.8a fields (positions 1 to
// 152) of the sysop (record 1) or the caller (record 2); the date fields read
// the clock once.
pcbrecord pcbusers118(const dorparmrecord& dp, std::size_t length, bool sysop,
                      const std::string& name, const int16_t (&values)[16]);

// The Tavernix project's fixed 29-character text where the files name the
// system that made them.
extern const char* const kPcbSystemText;
