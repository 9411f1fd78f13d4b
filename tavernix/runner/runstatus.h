// The exit statuses of "tavernix --door", which the launcher reads.
#pragma once

enum runstatus : int {
  kRunMenuAgain = 0,    // the door ended (its own end, the sysop's F8, its own time limit)
  kRunNotStarted = 1,   // the door could not be started: logged, the menu again
  kRunBadCommand = 2,   // a bad command line (kUsageStatus) or no session record: end the call
  kRunCarrierLost = 3,  // the caller hung up: end the call at once
  kRunTimeUp = 4,       // the caller's time ran out in the door: end the call
  kRunReturnToBbs = 5,  // door type 0: nothing to start, end the call
  kRunNoLine = 6,       // the caller's line could not be opened: end the call
};
