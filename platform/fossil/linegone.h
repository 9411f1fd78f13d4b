// Whether a line that could not be opened is a caller who already hung up.
#pragma once
#include "platform/host/settings.h"

namespace platform {

// The line is an inherited socket whose peer is gone (reset or closed before
// this run took it): a hang-up, not a setting to mend.
bool linehungup(const portsetting& s);

}  // namespace platform
