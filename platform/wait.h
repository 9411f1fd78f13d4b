// Waiting without spinning: block until a key, caller input, room for pending
// output, or the timeout. Draws the local screen before it blocks.
#pragma once

namespace platform {

void waitevents(int timeoutms);

}  // namespace platform
