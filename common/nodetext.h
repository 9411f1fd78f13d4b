// Per-node paths: one parameter file and one games file serve every node
// when a path carries the node number as "%N".
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The text with "%N" (or "%n") replaced by the node in decimal and "%%" by
// one percent sign; any other "%" stays as it is.
std::string nodepath(std::string_view text, int node);
// A node number as a command line gives it: 1 to 255 in decimal; 0 for
// anything else.
int parsenodenumber(std::string_view text);
// Where the first "%N" (or "%n") stands, npos without one ("%%" is no mark).
std::size_t nodemark(std::string_view text);
// True when the text names a per-node path (holds "%N" or "%n").
bool pernode(std::string_view text);
