// Per-node paths: one parameter file and one games file serve every node
// when a path carries the node number as "%N".
#pragma once
#include <string>
#include <string_view>

#include "common/fields.h"
#include "common/gamrecord.h"

// The text with "%N" (or "%n") replaced by the node in decimal and "%%" by
// one percent sign; any other "%" stays as it is.
std::string nodepath(std::string_view text, int node);
// A node number as a command line gives it: 1 to 255 in decimal; 0 for
// anything else.
int parsenodenumber(std::string_view text);
// True when the text names a per-node path (holds "%N" or "%n").
bool pernode(std::string_view text);

// The field's per-node path for the session's task, in place. A result too
// long for the field is a bad file name naming what.
void nodefield(textfield<60>& field, std::string_view what);

// The door's path for the session's task, in place; a per-node directory
// that does not exist yet is made, owner-only (it will hold the caller's
// drop file), from its first per-node level down.
void nodedoorpath(gamrecord& game);
