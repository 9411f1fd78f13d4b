// The sysop's two-line status area.
#pragma once

void setstatusrow();  // the status-row rule, at the top of every menu pass
void statusline();
