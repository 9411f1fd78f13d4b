// The DESQview services: there is no DESQview on Linux.
#pragma once

namespace platform {

// Installation check: AL other than FFh means present; BH, BL the version.
struct dvanswer {
  unsigned char al = 0xFF, bh = 0, bl = 0;
};
dvanswer dvinstallcheck();

// Give up the rest of the time slice.
void dvgiveup();

}  // namespace platform
