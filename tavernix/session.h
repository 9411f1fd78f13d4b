// The one session record of the door menu and the rules read from it.
#pragma once
#include <string>

#include "common/dorparm.h"
#include "common/fields.h"
#include "common/helpers.h"
#include "platform/fossil/driver.h"
#include "platform/screen/keyboard.h"

extern dorparmrecord dorparm;

// The banner as shown on the screens and in the log.
inline std::string bannerline() { return fieldtrim(dorparm.banner); }

// The caller sits at the local keyboard: no line, no modem.
inline bool localsession(const dorparmrecord& dp) {
  return dp.tavernix.comport == platform::kFossilLocalPort;
}

// Nobody may be there to answer, so idling is timed out: a remote caller, or
// a local session with no keyboard (standard input a pipe or a socket, no
// terminal), which would otherwise hold the node for good.
inline bool idletimeapplies() { return !localsession(dorparm) || platform::keyfd() < 0; }

// Write the breadcrumb of the step starting now.
inline void setarea(std::string_view name) { setfield(dorparm.area, name); }
