/*
 * Paints the parameter window from cfgstate: the frame, the name and title on its top border, the
 * fixed labels, then the values of the current record. Labels and values go through showvalue,
 * which adds a row offset to the centre row, so the layout moves as a block with cfgstate.centre.
 * Label and value columns are separate numbers that have to be changed together.
 */
#include "tavercfg/mainscreen.h"

#include "common/fields.h"
#include "common/helpers.h"
#include "tavercfg/cfgstate.h"
#include "tavercfg/picklists.h"
#include "tavercfg/screenops.h"
#include "tavercfg/windomgr.h"

namespace {

constexpr std::size_t kShownNameMax = 30;  // the top border keeps room for the title

struct label {
  int rowoffset, col;
  const char* text;
};

constexpr label kLabels[] = {
    {-7, 7, "BBS Name : "}, {-6, 5, "Sysop Name : "},  {-4, 12, "Com : "},
    {-4, 28, "Task : "},    {-4, 43, "BBS Type : "},   {-3, 9, "Locked : "},
    {-3, 27, "Snoop : "},   {-3, 43, "Min Time : "},   {-2, 7, "Reminder : "},
    {-2, 25, "TimeOut : "}, {-2, 41, "Help Level : "}, {0, 3, "System Files : "},
    {1, 7, "Log File : "},  {2, 6, "Ansi File : "},    {3, 5, "ASCII File : "},
    {4, 9, "Prompt : "},    {5, 6, "Game File : "},    {6, 5, "Debug File : "},
};

}  // namespace

void showvalue(const std::string& text, int rowoffset, int col, int attr) {
  printat(text, cfgstate.centre + rowoffset, col, attr);
}

void drawmainscreen() {
  const int m = cfgstate.centre;
  windowopen(kMainWindow, rectof(m - 8, 2, m + 8, 78), kValueAttr);
  std::string name = cfgstate.prmname;
  if (name.size() > kShownNameMax) name = name.substr(0, kShownNameMax);
  // At 30 characters plus its two blanks the name fills columns 5 to 36, just short of the title
  // at 38.
  printat(" " + name + " ", m - 8, 5, kValueAttr);
  printat(std::string(" ") + kBannerTitle + " ", m - 8, 38, kLabelAttr);
  // Labels come before the values: "BBS Name : " covers columns 7 to 17 and its value starts at
  // 17, so the label's last blank would wipe the value's first character if drawn later.
  for (const label& l : kLabels) showvalue(l.text, l.rowoffset, l.col, kLabelAttr);

  const prmrecord& p = cfgstate.prm;
  showvalue(fieldtext(p.bbsname), -7, 17, kValueAttr);
  showvalue(fieldtext(p.sysopname), -6, 17, kValueAttr);
  // The port is stored counting from 0, so 0 shows as 1.
  showvalue(inttext(static_cast<int16_t>(p.comport + 1)), -4, 18, kValueAttr);
  showvalue(inttext(p.task), -4, 35, kValueAttr);
  showvalue(bbstypename(p.bbstype), -4, 54, kValueAttr);
  showvalue(lockedtext(p.locked), -3, 18, kValueAttr);
  showvalue(p.snoop != 0 ? "On" : "Off", -3, 35, kValueAttr);
  showvalue(longtext(p.mintime), -3, 54, kValueAttr);
  showvalue(inttext(p.reminder), -2, 18, kValueAttr);
  showvalue(inttext(p.timeout), -2, 35, kValueAttr);
  showvalue(p.helplevel != 0 ? "Lowest" : "Follow BBS", -2, 54, kValueAttr);
  showvalue(fieldtext(p.syspath), 0, 17, kValueAttr);
  showvalue(fieldtext(p.logfile), 1, 17, kValueAttr);
  showvalue(fieldtext(p.ansifile), 2, 17, kValueAttr);
  showvalue(fieldtext(p.asciifile), 3, 17, kValueAttr);
  showvalue(fieldtext(p.prompt), 4, 17, kValueAttr);
  showvalue(fieldtext(p.gamefile), 5, 17, kValueAttr);
  showvalue(fieldtext(p.debugfile), 6, 17, kValueAttr);
}

void closemainscreen() { windowclose(kMainWindow); }
