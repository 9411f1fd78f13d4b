// The menu loop: one menu pass after another until a hand-off or a fatal end.
#pragma once
#include "tavernix/loadparams.h"

[[noreturn]] void menuloop(const optionlist& options);
