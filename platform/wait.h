// Waiting without spinning: block until a key, caller input, room for pending
// output, or the timeout. Draws the local screen before it blocks. It sits
// above the three folders of platform/, since it waits on the caller's line
// and the sysop's keyboard at once.
#pragma once

namespace platform {

void waitevents(int timeoutms);

}  // namespace platform
