/*
 * Runs the configuration program from banner to closing question on a screen that is already
 * started. The steps share the global cfgstate: its geometry places the boxes and its colours go
 * to the menus and message boxes, so choosescheme has to run before tavercfg to affect the banner.
 * Picking no file, or one that does not load, ends the run before the editor opens.
 */
#include "tavercfg/cfgstart.h"

#include <string>
#include <vector>

#include "common/helpers.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "tavercfg/cfgstate.h"
#include "tavercfg/closing.h"
#include "tavercfg/keyinput.h"
#include "tavercfg/mainscreen.h"
#include "tavercfg/msgbox.h"
#include "tavercfg/prmeditor.h"
#include "tavercfg/prmfile.h"
#include "tavercfg/saveas.h"
#include "tavercfg/screenops.h"
#include "tavercfg/showhelp.h"
#include "tavercfg/vertmenu.h"

namespace {

// Adapter codes: the terminal stands for a VGA colour display when it shows
// colours, for a monochrome adapter otherwise.
constexpr int16_t kAdapterMono = 1, kAdapterVgaColour = 7;
constexpr int kBannerWidth = 43;
constexpr double kBannerSeconds = 3.0;

// The division rounds down: 25 rows give centre 12.
void readvideomode() {
  cfgstate.rows = videoinfo().rows;
  cfgstate.centre = cfgstate.rows / 2;
}

void banner() {
  cursorat(cfgstate.centre - 1, 1);
  msgbox(std::string(kBannerTitle) + "       " + "by the Tavernix project", kBannerWidth,
         cfgstate.screen);
  waitkeyfor(kBannerSeconds);
  msgbox("", 0, cfgstate.screen);
}

// The list of "*.prm" files to pick from (a default file made when there is
// none); false when the sysop picked none.
bool choosefile(std::string& chosen) {
  readvideomode();
  fillbackground(0);
  if (!prmfilenames().empty()) {
    showhelp("Select a Tavernix Param File", 0);
  } else {
    createdefaultprm();
    showhelp("No Tavernix Param Files Found.. Created default file.", 0);
  }
  // Read again because a default file may just have been made, and it has to be in the list.
  const std::vector<std::string> names = prmfilenames();
  // Item 0 is the pattern as a heading, so the files count from 1 and choice 1 is names[0].
  std::vector<std::string> items{kPrmPattern};
  for (const std::string& n : names) items.push_back(listentry(n));
  items.emplace_back();
  const int n = static_cast<int>(names.size());
  // With 25 rows and 3 files the list starts at (25 - 4) / 2 - 2 = row 8; a long list is held at
  // row 1.
  cursorat(std::max(1, (cfgstate.rows - (n + 1)) / 2 - 2), 31);
  int choice = 0;
  char key = 0;
  vertmenu(items, choice, static_cast<int>(kListNameWidth), cfgstate.rows - 5, key,
           cfgstate.screen);
  // A choice of 0 would be the heading, so Enter alone is not enough.
  if (key != kMenuEnter || choice < 1 || choice > n) return false;
  chosen = names[static_cast<std::size_t>(choice - 1)];
  return true;
}

// A message on a cleared screen, and the end.
void endwith(const std::string& text) {
  platform::screenclear();
  platform::consoleout(text + "\r\n");
}

}  // namespace

void choosescheme(const std::string& commandline, bool colours, bool nocolor) {
  screencfgrecord& s = cfgstate.screen;
  // The adapter follows the terminal alone; NO_COLOR and /B change just the attributes below.
  s.adapter = colours ? kAdapterVgaColour : kAdapterMono;
  const bool mono = !colours || nocolor || uppertext(commandline).find("/B") != std::string::npos;
  s.textattr = 112;
  s.frameattr = mono ? 112 : 113;
  s.hiliteattr = mono ? 15 : 31;
}

void tavercfg(const std::string& commandline) {
  (void)commandline;
  platform::mouseenable(true);
  cfgstate.mouse = platform::mouseavailable();
  platform::screenclear();
  readvideomode();
  banner();
  cfgstate.prm = defaultprm();
  std::string name;
  if (!choosefile(name)) {
    showhelp("No .PRM files selected.....", 0);
    return;
  }
  cfgstate.prmname = listentry(name);
  // A name too wide for the list column is kept whole, not in its list form.
  if (name.size() > kListNameWidth) cfgstate.prmname = name;
  std::string reason;
  switch (loadprm(name, cfgstate.prm, reason)) {
    case loadresult::loaded:
      break;
    case loadresult::badversion:
      endwith(".PRM version not supported.");
      return;
    case loadresult::empty:
      endwith(name + " is empty: not a parameter file.");
      return;
    case loadresult::unreadable:
      endwith("Cannot read " + name + ": " + reason);
      return;
  }
  drawmainscreen();
  editparameters();
  // The closing question works from cfgstate.prm and clears the screen, so it comes after editing
  // and saving.
  saveas();
  closingquestion();
}
