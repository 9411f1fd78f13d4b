/*
 * Stores in dorparm.desqview whether DESQview answered (an al of 0xFF leaves it 0); dvcheck must
 * run before dvslicewhenpresent, which yields only when it is set.
 */
#include "tavernix/timeslice.h"

#include "platform/host/dvservices.h"
#include "tavernix/session.h"

void dvcheck() {
  dorparm.desqview = 0;
  setarea("Check DV");
  const platform::dvanswer a = platform::dvinstallcheck();
  if (a.al != 0xFF) {
    dorparm.desqview = -1;
    setfield(dorparm.dvversion, inttext(a.bh) + "." + inttext(a.bl));
  }
}

void dvslicewhenpresent() {
  if (dorparm.desqview == 0) return;
  setarea("Wasting Time to DV");
  platform::dvgiveup();
}
