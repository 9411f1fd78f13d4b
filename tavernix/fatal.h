// The ends of the door menu: fatal error, carrier loss, final exit, and the
// exit files they write. The program-wide handler is common/programrun.h.
#pragma once
#include <string>
#include <string_view>

// Name of the exit file after a fatal error with this code.
std::string fatalexitname(int task, int code);
// Remove the node's exit files an earlier run left (txexit<task>.*), so that
// only this run's can start a door.
void removeoldexitfiles(int task);

// Set the fatal code and message and take the fatal error; never returns.
[[noreturn]] void fatal(int code, std::string_view message);
// Reads dorparm.fatalcode and dorparm.fatalmsg; never returns.
[[noreturn]] void fatalerror();

// Test the caller's line; when the carrier is gone, fatal error 2. One-shot
// mode never opened the line, so there is nothing to test then.
void checkcarrier();

// Drain the output (a carrier loss meanwhile is fatal error 2), switch flow
// control off, release the port and end the program.
[[noreturn]] void closefossil();

// Writes the exit file; outside one-shot mode ends through closefossil,
// otherwise returns to the hand-off.
void finalexit();

// Write the session record as record 1 of the named file (passwords blank).
void writeexitrecord(const std::string& name);
