/*
 * Both waits loop over pollkey and sleep in idle between empty polls. pollkey reads the installed
 * source if there is one, else the platform keyboard, and notes when a source has run dry;
 * inputended reports that, which lets waitkey return Esc instead of looping.
 */
#include "tavercfg/keyinput.h"

#include "common/helpers.h"
#include "common/programrun.h"
#include "platform/host/clock.h"
#include "platform/screen/dump.h"
#include "platform/screen/screen.h"
#include "platform/wait.h"
#include "tavercfg/cfgstate.h"
#include "tavercfg/keycodes.h"

namespace {

keysourcefn keysource = nullptr;
clicksourcefn clicksource = nullptr;
bool sourcedry = false;  // the test's keys are used up
long keycount = 0;       // keys read so far, for the test picture

}  // namespace

void setinputsource(keysourcefn keys, clicksourcefn clicks) {
  keysource = keys;
  clicksource = clicks;
  sourcedry = false;
}

int pollkey() {
  const int key = keysource != nullptr ? keysource() : keycode(platform::keypoll());
  if (key == 0) {
    sourcedry = keysource != nullptr;
    return 0;
  }
  ++keycount;
  if (key == kKeyCtrlC) {
    // Ends at once, nothing saved; the terminal is given back cleared.
    platform::screenclear();
    throw programend{};
  }
  return key;
}

bool pollclick(platform::mouseclick& click) {
  if (clicksource != nullptr) return clicksource(click);
  // The platform's mouse is polled only while cfgstate.mouse is on.
  return cfgstate.mouse && platform::mousepoll(click);
}

bool inputended() { return keysource != nullptr ? sourcedry : platform::keyfd() < 0; }

void idle(int ms) {
  if (keysource != nullptr) return;
  platform::screendump(keycount);
  platform::waitevents(ms);
}

int waitkey() {
  for (;;) {
    const int key = pollkey();
    if (key != 0) return key;
    if (inputended()) return kKeyEsc;
    idle(200);
  }
}

bool waitkeyfor(double seconds) {
  const double start = platform::clocktimer();
  bool pressed = false;
  while (!pressed) {
    double gone = platform::clocktimer() - start;
    // With start 86390 and the timer now at 5, the difference is -86385, which becomes 15 seconds
    // gone.
    if (gone < 0) gone += 86400.0;  // past midnight
    if (gone >= seconds) break;
    pressed = pollkey() != 0;
    if (!pressed) {
      if (keysource != nullptr) break;
      // The added millisecond keeps a remainder such as 0.0004 s from being cut to a wait of 0.
      idle(static_cast<int>((seconds - gone) * 1000.0) + 1);
    }
  }
  kbflush();
  return pressed;
}
