// The door runner: "tavernix --door EXITFILE [--tcp] [--] CMD [ARGS...]".
// It stays with the caller while the door runs: the line (telnet, UTF-8),
// the hang-up, the caller's minutes, the sysop's watch; returns a runstatus.
#pragma once

#include <string>
#include <vector>

// The words after "--door"; returns the exit status.
int rundoor(const std::vector<std::string>& words);
