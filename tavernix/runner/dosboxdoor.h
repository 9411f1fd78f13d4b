// A DOS door under DOSBox: the runner listens on a loopback port that the
// node's DOSBox dials as its COM1 (a null-modem client), writes the node's
// configuration (after the sysop's CONF) and starts DOSBox headless in its
// place.
#pragma once
#include <string>

#include "platform/host/doorchannel.h"
#include "tavernix/runner/channelkinds.h"

// The channel maker of --dosbox CONF: s.argv holds the DOS command on entry
// and DOSBox's on success.
bool makedosbox(platform::doorchannel& c, const channelspec& s, std::string& why);
