// The sysop's two-line status area.
#pragma once
#include <string>

void setstatusrow();  // the status-row rule, at the top of every menu pass
void statusline();
// Its first line: the caller, the line and the minutes left (79 columns).
std::string firststatusline();
