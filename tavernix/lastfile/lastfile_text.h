// What the readers of the text caller files share (DOOR32.SYS, DOOR.SYS,
// DORINFO1.DEF): lines read leniently, numbers read as BASIC's VAL does,
// and the fields those formats fill the same way.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/dorparm.h"
#include "platform/host/dosfile.h"

// No caller file comes near this size: one whose lines have not ended by
// then is read no further.
constexpr long kCallerFileMost = 64 * 1024;

// The first maxlines lines of an open file as they are: CR LF, LF CR, LF or
// CR ends a line, a line keeps at most keep characters, an empty file is one
// empty line. Reading stops once the lines are read or after kCallerFileMost
// bytes (with a debug line), so a huge file costs neither memory nor time.
std::vector<std::string> filelines(const platform::dosfile& f, std::size_t maxlines,
                                   std::size_t keep);

// The first maxlines lines of the file, as filelines reads them; blanks,
// tabs and NUL bytes are trimmed off both ends and a line keeps at most 255
// characters. A missing or empty file takes fatal error 1 "Cant Find " + name.
// stamp: when the file was last changed.
std::vector<std::string> readcallerlines(const std::string& name, std::size_t maxlines,
                                         long long& stamp);

// Line n (from 1) of the lines; "" beyond the end of a short file.
std::string lineof(const std::vector<std::string>& lines, int n);

// The number at the start of the text: blanks, a sign, digits up to the
// first other character. False (v untouched) when no digit comes first.
bool leadingnumber(const std::string& s, long& v);
// The leading number, or fallback when there is none or it is outside [lo, hi].
long numberor(const std::string& s, long lo, long hi, long fallback);
// The leading number held to the 32-bit range (a field that keeps less holds
// it at its own limit), or fallback when there is none.
long heldnumber(const std::string& s, long fallback = 0);

// The port of a "COMn" line (COM1 is index 0; "COM1:" and any case too).
// COM0, "COM" or a line without a port number: a local session (255) when
// the rate is 0, else the caller is on a line that is no serial port and the
// parameter file's port is used (index 0 when that is the local one).
int16_t comlineport(const dorparmrecord& dp, const std::string& comline, long rate);
// A remote caller on the parameter file's port (index 0 when it is local).
int16_t remoteport(const dorparmrecord& dp);

// Fields these formats fill alike.
void setcallername(dorparmrecord& dp, const std::string& name);  // split at the first blank
void setsecurity(dorparmrecord& dp, long level);  // as the RemoteAccess level is compared
// Minutes counted when the file was written: less the minutes since its time
// stamp and the parameter file's minimum, so a caller's time runs on across
// the doors of one call.
void setminutesleft(dorparmrecord& dp, long long stamp, long minutes);
void setcallerport(dorparmrecord& dp, int16_t port);  // the "L" switch still wins
// Defaults of what the text formats leave out: the local screen's width,
// 24 lines, N-8-1, no password.
void settextdefaults(dorparmrecord& dp);
