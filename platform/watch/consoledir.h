// Where the nodes' console sockets and status files live, and the Unix
// stream socket calls the node and its watchers share.
#pragma once
#include <string>

namespace platform {

// [console] dir, else $XDG_RUNTIME_DIR/tavernix, else /run/tavernix when it
// is (or can be made) writable, else the current directory (the node's).
std::string consoledir();
// Make the directory (0700) when it is missing. "" when it can be used,
// otherwise why not.
std::string prepareconsoledir(const std::string& dir);

std::string nodesocketpath(const std::string& dir, int node);  // dir/node<N>.sock
std::string nodestatuspath(const std::string& dir, int node);  // dir/node<N>.status
// The node number of a name made by the two above with this suffix; -1.
int nodenumberof(const std::string& name, const std::string& suffix);

// A connected Unix stream socket to path (close-on-exec): the descriptor, or
// -1 with errno set.
int connectunix(const std::string& path);
// Fill a socket address for path: false when it is too long.
bool unixaddress(const std::string& path, void* sockaddrun, unsigned& length);

}  // namespace platform
