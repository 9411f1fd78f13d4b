// A node with a caller publishes its sysop's screen and takes sysop keys on
// a Unix stream socket, consoledir()/node<N>.sock, while the call runs: the
// sysop of a node with no screen of its own can list it and watch it.
// Only peers of the node's user (or root) are served. With no watcher the
// socket only waits for a connection, so publishing wakes the node never.
#pragma once
#include <string>
#include <string_view>

namespace platform {

using watchlogfn = void (*)(std::string_view line);

// Start publishing node's screen; caller and minutes are what "info"
// answers. A problem (directory, a live node of the same number) is logged
// and leaves the node unpublished; the call goes on.
void watchpublish(int node, const std::string& caller, int minutes, watchlogfn log);
bool watchpublished();
void watchminutes(int minutes);
// The call is handed to a door: the status file that lists the node, with
// the caller's minutes (the last watchminutes), while its launcher (our
// parent) runs the door. Not for a return to the BBS.
void watchhandoff(const std::string& door);
// What the sysop sent from the console ("tavernix --send", "--time"),
// taken once: the next message for the caller (false: none), and the
// minutes given (taken when negative) since the last look.
bool watchtakemessage(std::string& text);
int watchtakeminutes();
// A door's screen is the caller's (a door runner): only a message the sysop
// asked to show there (send-now) is taken, the rest are refused.
void watchdoorscreen(bool indoor);
// The caller's minutes as the menu left them in the status file at its
// hand-off to a door, when that hand-off was to our own launcher (our
// parent, the same run of it): false otherwise. Read before watchpublish,
// which removes the file.
bool watchhandedminutes(int node, int& minutes);
// Where the caller is now ("menu", "door NAME"), for the node line.
void watchwhere(const std::string& where);
// How the call ended, for the watchers.
void watchending(const std::string& how);
// How this run ended while the call goes on in the node's next run (the
// door, the menu again): the watchers are told to follow it there.
void watchnext(const std::string& how);
// The last screen and the ending to the watchers, then the socket closed and
// removed. Safe to call at every end, also when nothing was published.
void watchstop();

// Before every wait: what changed on the screen goes to the watchers, and a
// watcher that took nothing for long is dropped. Its socket and the
// watchers' connections are served by the wait (waitwatch).
void watchflush();

}  // namespace platform
