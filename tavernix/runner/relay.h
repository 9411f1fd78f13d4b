// The one loop between the caller's line and a running door: the caller's
// keys (telnet and UTF-8 undone by the driver) and the sysop's to the door,
// the door's output to the caller as fast as the line takes it and into the
// screen the watchers see; the carrier, the door's end and the caller's
// minutes watched throughout.
#pragma once
#include "platform/host/doorchannel.h"
#include "platform/host/doorprocess.h"

enum class doorending {
  doorended,  // the door's process ended (door holds how)
  sysop,      // F8 from a watcher
  carrierlost,
  timeup,      // the caller's minutes ran out
  doortimeup,  // the door's own limit (its games record's maxtime) ran out
};

struct relayresult {
  doorending how = doorending::doorended;
  platform::doorexit door;  // doorended
};

// Relay until one of the endings. The caller's minutes are dorparm.timeleft,
// counted down as they pass; capped says they are the door's limit rather
// than the caller's own.
relayresult relaydoor(int lineport, platform::doorchannel& c, int pid, bool capped);

// What is still on its way from the door (written before it ended) goes to
// the caller, for a moment at most.
void drainchannel(int lineport, platform::doorchannel& c);
