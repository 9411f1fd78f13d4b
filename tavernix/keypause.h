// The one-second pause of the menu file and of the inactivity reminder,
// ended early by a key at the local keyboard. The two differ only in what
// becomes of that key.
#pragma once
#include <string>

// Returns the key that ended the pause (empty when none), kept for the
// line input's next pass.
std::string pausekeepingkey();
// The key that ended the pause is dropped.
void pausedroppingkey();
