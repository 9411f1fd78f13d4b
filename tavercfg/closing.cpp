/*
 * Asks whether to write the sample menu files, and on a yes writes them from the edited record and
 * lists the resulting lines on the cleared screen.
 */
#include "tavercfg/closing.h"

#include <string>
#include <vector>

#include "platform/screen/screen.h"
#include "tavercfg/cfgstate.h"
#include "tavercfg/charedit.h"
#include "tavercfg/keycodes.h"
#include "tavercfg/menufiles.h"
#include "tavercfg/msgbox.h"
#include "tavercfg/screenops.h"
#include "tavercfg/showhelp.h"

void closingquestion() {
  showhelp("Press Y to create sample .BBS/.ASC and .GBS/.ANS files.", 0);
  cursorat(cfgstate.centre - 1, 1);
  msgbox(" Create Menu files ? ", 21, cfgstate.screen);
  const yesnoresult a = askyesno('N', cfgstate.centre, 50, true);
  msgbox("", 0, cfgstate.screen);
  platform::screenclear();
  // Esc can leave Y standing as the answer, so the key is tested too.
  if (a.answer != 'Y' || a.key != kKeyEnter) return;
  for (const std::string& line : writesamplemenus(cfgstate.prm))
    platform::consoleout(line + "\r\n");
}
