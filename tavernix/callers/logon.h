// The logon of a caller straight from telnet: name and password, three
// tries, and a sign-up for new callers where the settings allow it.
#pragma once
#include "tavernix/callers/callersdb.h"

constexpr int kCallEnded = 12;  // the fatal error a refused or ended call ends with
constexpr int kLogonTries = 3;
constexpr std::size_t kPasswordLeast = 4;

// The caller who logged on; a caller who fails (or waits for the sysop's
// approval) is told and the call ends with fatal error 12.
callerrow logon(callersdb& db);

// Tells the caller (when there is something to tell), then ends the call.
[[noreturn]] void endcall(const std::string& tocaller, const std::string& why);
