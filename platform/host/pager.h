// A long text on the user's terminal goes through the user's pager, as Linux
// command-line tools show theirs.
#pragma once
#include <string_view>

namespace platform {

// When standard output is a terminal of known height and the text has more
// lines than it, pipe the text to $PAGER (default "less -R") and return true
// once the pager ends. Otherwise false, and nothing is written.
bool stdoutpage(std::string_view text);

}  // namespace platform
