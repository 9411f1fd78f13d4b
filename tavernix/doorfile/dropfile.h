// What every drop-file writer shares: where the files go, how text files are
// written, the values several formats carry, and the "Written" report.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/dorparm.h"
#include "tavernix/clockreading.h"
#include "tavernix/session.h"  // localsession

// The door's directory: the games record's path, trimmed; empty = current dir.
std::string dropdirectory(const dorparmrecord& dp);

// The rate between computer and modem: the locked rate when one is set, else
// the caller's connect rate.
int32_t portrate(const dorparmrecord& dp);

// COM number of the port index (index 0 is COM1); 256 for a local session.
int32_t comnumber(const dorparmrecord& dp);
// "COM0" for a local session, else "COM" + COM number.
std::string comtext(const dorparmrecord& dp);
// Minutes left times 60, in 32 bits so that no minute count overflows.
int32_t secondsleft(const dorparmrecord& dp);

// Whole seconds elapsed today (fraction dropped).
int32_t secondsofday();

// A drop file's name as the site wants it written: as given (upper case), or
// in lower case with [dropfiles] names = lower, for door kits that look only
// for lower-case names. An existing file in another case is still reused.
std::string dropname(const std::string& name);

// Write the file whole, each line + CR LF, with the site's mode for secret
// files (drop files carry the caller's password); a failure leaves the old
// file or none.
void writetextlines(const std::string& path, const std::vector<std::string>& lines);

// The message on the local screen (with CR LF) and in the log.
void reportmessage(const std::string& message);
// "Written " + what on the local screen (with CR LF) and in the log.
void reportwritten(const std::string& what);
