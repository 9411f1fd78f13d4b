// What every drop-file writer shares: where the files go, how text files are
// written, and the "Written" report.
#pragma once
#include <string>
#include <vector>

#include "common/dorparm.h"

// The door's directory: the games record's path, trimmed; empty = current dir.
std::string dropdirectory(const dorparmrecord& dp);

// The rate between computer and modem: the locked rate when one is set, else
// the caller's connect rate.
int32_t portrate(const dorparmrecord& dp);

// Create or truncate the file (owner-only: drop files carry the caller's
// password), write each line + CR LF, close.
void writetextlines(const std::string& path, const std::vector<std::string>& lines);

// "Written " + what on the local screen (with CR LF) and in the log.
void reportwritten(const std::string& what);
