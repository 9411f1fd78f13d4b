// An idle process's share of memory is mostly the pages of its program file
// it keeps mapped, shared only with other runs of the same program. Pages
// never written (code, constants) can be given back at any time: the next
// touch maps them again from the page cache. A process about to wait long
// gives them back right before it sleeps, so it holds next to none of them
// while it sleeps (the kernel maps 64 KiB around every fault, MADV_RANDOM or
// not, so what runs between a release and the sleep counts).
#pragma once
#include <poll.h>
#include <signal.h>
#include <time.h>

namespace platform {

// ppoll(2) after giving back every page of the executable that was mapped
// from its file and never written, but the one or two this routine runs in;
// nothing of the program runs between the release and the wait. A program
// with relocated code (text relocations) gives back nothing.
int ppollreleasingcode(pollfd* fds, nfds_t count, const timespec* limit, const sigset_t* mask);

}  // namespace platform
