// The sysop's side of the nodes' console sockets: the list of a board's
// nodes, a live view of one node's screen (its keys going to that node), and
// a message or minutes sent to a node's caller. Each trusts only a console
// directory, socket peers and status files of its own uid or root's.
#pragma once
#include <string>

namespace platform {

// "tavernix --nodes": the nodes of the console directory dir on standard
// output, 1 to nodes (when > 0) and every other one found there, a header
// and a line each (free ones too); plain: only the running ones, as
// nodelinetext lines. With no caller on any node, says where it looked on
// standard error and returns 1; otherwise 0.
int listnodes(const std::string& dir, int nodes, bool plain);

// "tavernix --watch N": the node's screen drawn on this terminal until the
// call ends, Ctrl+] detaches or the terminal goes away; the keys typed go
// to the node as if typed at its keyboard, but for the console's own (F2 a
// message, F3 and F4 five minutes more or less). Returns the exit status.
int watchnode(const std::string& dir, int node);

// "tavernix --send N TEXT" and "--time N +M": one request to a running
// node (watchproto.h); its answer on standard output. Returns the exit
// status.
int asknoderequest(const std::string& dir, int node, const std::string& request);

}  // namespace platform
