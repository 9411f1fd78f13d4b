// The selection check against the option list, and the access checks and
// hand-off that follow a match.
#pragma once
#include "tavernix/loadparams.h"

// Returns only when the caller must see the menu again (interactive mode).
// In one-shot mode a failure ends the run with fatal 10, 11 or 6.
void selectioncheck(const optionlist& options);
// Privilege and password; on success the hand-off, which never returns.
void accesschecks();
