// --help and --version, answered the same way by all three programs.
#pragma once
#include <string>

extern const char* const kTavernixVersion;

// When the only argument is "--help" or "--version": writes the usage text
// (or the version line) to standard output and returns true; the program then
// does nothing else. Any other arguments: false, nothing written.
bool helporversion(int argc, const char* const* argv, const char* program,
                   const std::string& usage);

// The lines on where the site settings file is looked for, for usage texts.
std::string settingsusage();
