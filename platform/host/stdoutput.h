// Standard output of a command-line program (the report): what it is and a
// writer that cannot kill the program when the reader goes away; and its
// standard error.
#pragma once
#include <string_view>

namespace platform {

// Standard output is a terminal.
bool stdoutterminal();
// The user's locale (LC_ALL / LC_CTYPE / LANG) encodes text as UTF-8.
bool localeutf8();
// Write all bytes to standard output and flush. A closed pipe or a full disk
// ends the output quietly: false, and later writes are dropped.
bool stdoutwrite(std::string_view bytes);
// Write a message to standard error (false when it cannot be written).
bool stderrwrite(std::string_view bytes);

}  // namespace platform
