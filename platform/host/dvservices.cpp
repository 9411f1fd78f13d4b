#include "platform/host/dvservices.h"

#include <sched.h>

namespace platform {

// No DESQview on Linux: the installation check comes back with AL = FFh.
dvanswer dvinstallcheck() { return dvanswer{}; }

void dvgiveup() { sched_yield(); }

}  // namespace platform
