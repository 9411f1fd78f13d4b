// The log file and the debug file, opened and closed for every line.
#pragma once
#include <string>
#include <string_view>

// "DD Mon YY HH:MM:SS" from the system clock.
std::string timestamp();
void logline(std::string_view message);
// Writes only while debugging is on.
void debugline(std::string_view message);
// Whether debugging is on: lines for debugline alone need not be made else.
bool debugging();
// The debug file's name for the session's task ("%N" is the node, as in the
// log file's); empty for none.
std::string debugfilename();
