// Start-up of the door menu: the command line and the steps that prepare a
// call before the menu loop (or the one-shot hand-off).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The banner stored in dorparm.banner: 72 characters ending in one blank.
extern const char* const kBannerText;

// The command tail as the scan sees it: leading blanks removed, a-z upper.
std::string preparetail(std::string_view tail);
// Cut at every "/" and "-" after the leading blanks: k separators give k + 1
// arguments, the text before the first one being the first; a-z turn upper. A host path right
// after "P" ("/", "./" or "../" first, which no DOS name has) is one
// argument up to the next blank, in its own case.
std::vector<std::string> cutarguments(std::string_view tail);
// The "P", "L", "N" and "S" switches into dorparm; the parameter file must
// exist (looked up in the spelling given first, though dorparm keeps it in
// capitals). Returns the node of /N (also set as the task), 0 without one.
int16_t readcommandline(std::string_view tail);

// From the banner and the command line through the parameter, games and
// caller files to the FOSSIL and the time check; ends the program
// (programend) or enters the menu loop.
[[noreturn]] void startup(std::string_view commandtail);
