// The ends of the program: fatal error, final exit, unexpected-error handler.
#pragma once
#include <string>
#include <string_view>

// Name of the exit file after a fatal error with this code.
std::string fatalexitname(int task, int code);

// Set the fatal code and message and take the fatal error; never returns.
[[noreturn]] void fatal(int code, std::string_view message);
// Reads dorparm.fatalcode and dorparm.fatalmsg; never returns.
[[noreturn]] void fatalerror();
// Writes the exit file; outside one-shot mode ends through closefossil,
// otherwise returns to the hand-off.
void finalexit();
// Report an unexpected failure on the local console (the two lines).
void errorhandler(int line, int code);

// Write the session record as record 1 of the named file (passwords blank).
void writeexitrecord(const std::string& name);
