// Routines the three caller-record readers share.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/dorparm.h"
#include "tavernix/clockreading.h"

// Node part of a LastUser file name: the task in decimal, at least two
// digits; task 0 gives zerotext ("ER" for Maximus, "00" for Opus).
std::string lastfilenode(int16_t task, const std::string& zerotext);

// Record 1 of a caller file (zero bytes beyond a short file). A missing or
// empty file takes fatal error 1 "Cant Find " + name; with trace the Maximus
// debug lines for the two cases come first.
std::vector<uint8_t> readcallerrecord(const std::string& name, std::size_t length, bool trace);

// A value for a 16-bit field; values beyond the range saturate.
int16_t saturate16(long long v);

inline uint16_t getu16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Counted text: a length byte, then at most width characters (a length
// byte larger than the field counts as the field's width).
std::string countedtext(const uint8_t* p, std::size_t width);

// A text field of a caller record: where it starts and its width in bytes
// (for a counted text, the width after the length byte).
struct textat {
  std::size_t offset;
  std::size_t width;
};
// The field's bytes as they stand.
std::string rawtext(const uint8_t* rec, textat field);
inline std::string countedtext(const uint8_t* rec, textat field) {
  return countedtext(rec + field.offset, field.width);
}

// Minutes left of the two LastUser formats (the mintime is subtracted).
// Maximus: the minutes were counted at the stamp; the whole minutes from it
// to now (both seconds since the epoch, UTC, so a daylight-saving switch
// moves neither) come off. A stamp in the future counts as now: the minutes
// left never exceed the record's.
long long minutesleftsince(long long stamp, double now, long long minutes, int32_t mintime);
// The same for any caller file whose minutes were counted when it was
// written, from the file's time stamp and the clock now.
long long stampedminutesleft(const std::string& filename, long long minutes, int32_t mintime);
// Opus: the record holds the minute, hour and day of the month the time ends.
long long opusminutesleft(int16_t endminute, int16_t endhour, int16_t endday,
                          const clockreading& now, int32_t mintime);

// Privilege name of a Maximus value or an Opus code; six blanks when unknown.
std::string maxprivname(int16_t value);
std::string opusprivname(int code);

// Field rules of the LastUser readers.
void setlinesettings(dorparmrecord& dp);                         // N-8-1
void setlastusercity(dorparmrecord& dp, const uint8_t* city36);  // "," -> " ", trimmed
void setlastusername(dorparmrecord& dp, const uint8_t* name36);
void setterminalkind(dorparmrecord& dp, bool ansi, bool avatar);
void resolvehelplevel(dorparmrecord& dp, int helpbyte);
void lastuserdebug(const dorparmrecord& dp);  // the closing debug lines
