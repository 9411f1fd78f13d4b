// The sysop's side of the nodes' console sockets: the list of running nodes
// and a live view of one node's screen, its keys going to that node.
#pragma once
#include <string>

namespace platform {

// "tavernix --nodes": one line per running node on standard output, node by
// node (watchproto.h, nodelinetext). Returns the exit status.
int listnodes();

// "tavernix --watch N": the node's screen drawn on this terminal until the
// call ends or Ctrl+] detaches; the keys typed go to the node as if typed
// at its keyboard. Returns the exit status.
int watchnode(int node);

}  // namespace platform
