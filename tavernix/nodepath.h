// The session's per-node paths (see common/nodetext.h for the "%N" rule).
#pragma once
#include <string_view>

#include "common/fields.h"
#include "common/gamrecord.h"
#include "common/nodetext.h"

// The field's per-node path for the session's task, in place. A result too
// long for the field is a bad file name naming what.
void nodefield(textfield<60>& field, std::string_view what);
// The same check for a field that stays a pattern (the log and debug files,
// whose "%N" is filled in as each line is written).
void checknodefield(const textfield<60>& field, std::string_view what);

// The door's path for the session's task, in place; a per-node directory
// that does not exist yet is made, owner-only (it will hold the caller's
// drop file), from the level of its first "%N" down.
void nodedoorpath(gamrecord& game);
