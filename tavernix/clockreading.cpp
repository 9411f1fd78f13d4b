/*
 * Reads date, time, then date again; a changed date means midnight came between, so both are taken
 * afresh.
 */
#include "tavernix/clockreading.h"

#include "common/helpers.h"
#include "platform/host/clock.h"

clockreading clocknow() {
  clockreading r;
  r.date = platform::clockdate();
  r.time = platform::clocktime();
  const std::string after = platform::clockdate();
  if (after != r.date) {
    r.date = after;
    r.time = platform::clocktime();
  }
  r.secs = timesecs(r.time);
  return r;
}
