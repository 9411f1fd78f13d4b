// Waiting without spinning: block until a key, caller input, room for pending
// output, a hang-up, a signal, a descriptor that platform code watches, or the
// timeout. Draws the local screen before it blocks. It sits above the three
// folders of platform/, since it waits on the caller's line and the sysop's
// keyboard at once.
#pragma once

namespace platform {

// Wait at most timeoutms (0 or less: only look), then look at the line once.
// A signal that comes while the wait gets ready ends it at once, not a
// timeout later. A line whose carrier no descriptor reports (a serial line's
// DCD) is looked at at least once a second.
void waitevents(int timeoutms);

// The next wait that blocks first gives back the program's code pages
// (ppollreleasingcode): for a wait likely to be long, so that an idle process
// holds next to none of them. What runs after it maps its own again.
void releasecodeatnextwait();

// Descriptors of platform code's own (a listening socket, the connections of
// sysops watching the screen from elsewhere) join every wait: a wait also
// ends when one is ready, and then calls ready(fd, what, context) with the
// kWait bits it reported. Hang-ups are always reported, and keep being
// reported: the ready routine of a descriptor that hung up unwatches it, or
// every wait ends at once. Watching an fd again replaces its events and
// routine; a ready routine may watch and unwatch.
constexpr int kWaitRead = 1, kWaitWrite = 2, kWaitHangup = 4;
using waitready = void (*)(int fd, int what, void* context);
void waitwatch(int fd, int what, waitready ready, void* context = nullptr);
void waitunwatch(int fd);

}  // namespace platform
