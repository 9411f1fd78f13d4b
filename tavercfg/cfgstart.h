// The configuration program from start to end.
#pragma once
#include <string>

constexpr int kNeedRows = 25, kNeedCols = 80;

// The display scheme for the command line: "/B" anywhere (any case), a
// terminal without colours or NO_COLOR in the environment give monochrome.
void choosescheme(const std::string& commandline, bool colours, bool nocolor);

// Run the program on a started screen.
void tavercfg(const std::string& commandline);
