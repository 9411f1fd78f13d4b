// The one session record of the door menu and the rules read from it.
#pragma once
#include <string>

#include "common/dorparm.h"
#include "common/fields.h"
#include "common/helpers.h"
#include "platform/fossil/driver.h"

extern dorparmrecord dorparm;

// The banner as shown on the screens and in the log.
inline std::string bannerline() { return fieldtrim(dorparm.banner); }

// The caller sits at the local keyboard: no line, no modem.
inline bool localsession(const dorparmrecord& dp) {
  return dp.tavernix.comport == platform::kFossilLocalPort;
}

// Write the breadcrumb of the step starting now.
inline void setarea(std::string_view name) { setfield(dorparm.area, name); }
