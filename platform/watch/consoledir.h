// Where the nodes' console sockets and status files live, and the Unix
// stream socket calls the node and its watchers share.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// [console] dir, else the current directory: the node's, the board's, where
// the launcher keeps its node locks. So a node and a sysop in the board's
// directory meet whatever their environments.
std::string consoledir();
// Make the directory (0700) when it is missing. "" when it can be used,
// otherwise why not.
std::string prepareconsoledir(const std::string& dir);

// What may hold a console, seen by its node and by its sysop alike: a uid
// of our own or root's, and a directory of such a uid that nobody else can
// write. "" when dir is so, otherwise why not, naming dir.
bool trusteduid(unsigned uid);
std::string untrusteddir(const std::string& dir);
// The uid of a connected Unix socket's peer (SO_PEERCRED); false without.
bool peeruid(int fd, unsigned& uid, long& pid);

// A status file read safely: not through a link, a regular file of ours (or
// root's) of at most kStatusMax bytes, never blocking (a FIFO). 0 and text,
// ENOENT when there is none, otherwise an errno value and why.
constexpr std::size_t kStatusMax = 4096;
int readstatusfile(const std::string& path, std::string& text, std::string& why);

// The run of a process: its start time since boot, so a process id that
// was reused names another run. "" when no such process lives.
std::string processrun(long pid);

std::string nodesocketpath(const std::string& dir, int node);  // dir/node<N>.sock
std::string nodestatuspath(const std::string& dir, int node);  // dir/node<N>.status
// A node's number as its console names it: its task, -32768 to 32767 in
// decimal, "-" first when negative, no leading zero; false for anything else.
bool nodenumbertext(std::string_view text, int& node);
// The node number of a name made by the two above with this suffix.
bool nodenumberof(std::string_view name, std::string_view suffix, int& node);

// A connected Unix stream socket to path (close-on-exec): the descriptor, or
// -1 with errno set.
int connectunix(const std::string& path);
// A Unix socket address holds 107 bytes of path. A longer path is reached
// through its directory's descriptor (/proc/self/fd/D/name), which the
// caller closes after the bind or connect (dirfd, else -1). False with
// errno set when it cannot be.
bool unixaddress(const std::string& path, void* sockaddrun, unsigned& length, int& dirfd);

}  // namespace platform
