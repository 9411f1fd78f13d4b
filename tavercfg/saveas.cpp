#include "tavercfg/saveas.h"

#include <algorithm>
#include <string>

#include "common/helpers.h"
#include "tavercfg/cfgstate.h"
#include "tavercfg/fieldedit.h"
#include "tavercfg/filename.h"
#include "tavercfg/keycodes.h"
#include "tavercfg/mainscreen.h"
#include "tavercfg/msgbox.h"
#include "tavercfg/prmfile.h"
#include "tavercfg/screenops.h"
#include "tavercfg/showhelp.h"
#include "tavercfg/windomgr.h"

namespace {

constexpr int kSaveWindow = 3;
constexpr int kSaveAttr = 113;
constexpr int kNameNormalAttr = 49;  // blue on cyan
constexpr int kNameEditAttr = 48;    // black on cyan
constexpr int kNameWidth = 12;
constexpr int kNameWidthMax = 64;  // the longest name the name test takes
constexpr int kMessageWidth = 60;

// The reason a save failed, shown while the name is edited again.
void showfailure(const std::string& name, const std::string& reason) {
  cursorat(cfgstate.centre + 3, 1);
  msgbox("Could not save " + name + ": " + reason + ". The file is unchanged: choose another name.",
         kMessageWidth, cfgstate.screen);
}

}  // namespace

void saveas() {
  const int m = cfgstate.centre;
  std::string name = cfgstate.prmname;
  // A long file name widens the field (and the window) to hold it.
  const int width = std::clamp(static_cast<int>(trimtext(name).size()), kNameWidth, kNameWidthMax);
  name.resize(static_cast<std::size_t>(width), ' ');
  const int left = width == kNameWidth ? 31 : std::max(1, 40 - (width + 6) / 2);
  windowopen(kSaveWindow, rectof(m - 1, left, m + 1, left + width + 6), kSaveAttr);
  showhelp("Press ENTER to accept, Change filename to suit, ESC to exit", kHelpKeys);
  printat(" Save File As ", m - 1, left + 2, kSaveAttr);
  bool failureshown = false;
  for (;;) {
    int key = 0;
    fieldedit(name, key, false, kNameNormalAttr, kNameEditAttr, m, left + 3);
    if (failureshown) msgbox("", 0, cfgstate.screen);  // read while the name was edited
    failureshown = false;
    if (key == kKeyEsc) break;
    if (key != kKeyEnter) continue;
    const std::string target = trimtext(name);
    if (filenametest(target) == 0) {
      showhelp("Invalid File Name", 0);
      waitticks(36);
      showhelp("", 0);
      continue;
    }
    const std::string reason = saveprm(target, cfgstate.prm);
    if (reason.empty()) break;
    showfailure(target, reason);
    failureshown = true;
  }
  msgbox("", 0, cfgstate.screen);
  windowclose(kSaveWindow);
  closemainscreen();
}
