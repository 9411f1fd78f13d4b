#include "tavercfg/prmeditor.h"

#include <string>
#include <vector>

#include "common/fields.h"
#include "common/helpers.h"
#include "tavercfg/cfgstate.h"
#include "tavercfg/charedit.h"
#include "tavercfg/checkdir.h"
#include "tavercfg/fieldedit.h"
#include "tavercfg/filename.h"
#include "tavercfg/gameeditor.h"
#include "tavercfg/gamesfile.h"
#include "tavercfg/keycodes.h"
#include "tavercfg/mainscreen.h"
#include "tavercfg/msgbox.h"
#include "tavercfg/numberfield.h"
#include "tavercfg/picklists.h"
#include "tavercfg/screenops.h"
#include "tavercfg/showhelp.h"
#include "tavercfg/vertmenu.h"

namespace {

constexpr int kEditAttr = 112;  // black on light grey
constexpr int kListBottom = 7;  // M + 7
constexpr int kHelpBoth = kHelpKeys | kHelpGames;

// Field numbers in the chain's order.
enum fieldid {
  fbbsname = 1,
  fsysopname,
  fcomport,
  ftask,
  fbbstype,
  flocked,
  fsnoop,
  fmintime,
  freminder,
  ftimeout,
  fhelplevel,
  fsyspath,
  flogfile,
  fansifile,
  fasciifile,
  fprompt,
  fgamefile,
  fdebugfile,
  fsave  // leave for "Save File As"
};

// Where a field is and what Up gives (0: stays on the field).
struct fieldplace {
  int rowoffset, col, up;
};

const fieldplace kPlaces[] = {
    {},
    {-7, 17, 0},
    {-6, 17, fbbsname},
    {-4, 18, fsysopname},
    {-4, 35, fcomport},
    {-4, 54, 0},
    {-3, 18, 0},
    {-3, 35, 0},
    {-3, 54, ftask},
    {-2, 18, fmintime},
    {-2, 35, freminder},
    {-2, 54, 0},
    {0, 17, ftimeout},
    {1, 17, fsyspath},
    {2, 17, flogfile},
    {3, 17, fansifile},
    {4, 17, fasciifile},
    {5, 17, fprompt},
    {6, 17, fgamefile},
};

const fieldplace& place(int f) { return kPlaces[f]; }

// The next field after a field left with key (the common rules).
int navigate(int f, int key) {
  if (key == kKeyUp) return place(f).up == 0 ? f : place(f).up;
  if (key == kKeyEsc || key == kKeyCtrlEnter) return fsave;
  if (key == kKeyF1) return f >= fgamefile ? f + 1 : fgamefile;
  return f + 1;
}

// Edit the field's text at its place; returns the exit key.
int edittext(int f, std::string& text, bool numberonly) {
  int key = 0;
  fieldedit(text, key, numberonly, kVisitedAttr, kEditAttr, cfgstate.centre + place(f).rowoffset,
            place(f).col);
  return key;
}

// A text field: stored back after every exit key, Esc included.
template <std::size_t N>
int textentry(int f, textfield<N>& field, const char* prompt) {
  showhelp(prompt, kHelpBoth);
  std::string text = fieldedittext(field);
  const int key = edittext(f, text, false);
  setfield(field, text);
  return navigate(f, key);
}

// A number field of width characters; shown = stored + shift, and a value
// must fit the record's integer.
struct numberfield {
  int width;
  long low, high;  // what the record's field holds
  long shift;      // shown value - stored value
};

int numberedit(int f, int32_t& stored, const numberfield& nf, const std::string& prompt) {
  long shown = stored + nf.shift;
  const numberplace at{cfgstate.centre + place(f).rowoffset, place(f).col, nf.width, kVisitedAttr,
                       kEditAttr};
  const int key = editnumber(shown, nf.low + nf.shift, nf.high + nf.shift, at, prompt, kHelpBoth);
  stored = static_cast<int32_t>(shown - nf.shift);
  return navigate(f, key);
}

int number16(int f, int16_t& field, int width, int shift, const std::string& prompt) {
  int32_t v = field;
  const int next = numberedit(f, v, numberfield{width, -32768, 32767, shift}, prompt);
  field = static_cast<int16_t>(v);
  return next;
}

// A pick list: Esc leaves for the save dialog without storing.
int picklist(int f, std::vector<std::string> items, int& choice, int width, int boxcol,
             const char* prompt) {
  showhelp(prompt, 0);
  cursorat(cfgstate.centre - 7, boxcol);
  char key = 0;
  vertmenu(items, choice, width, cfgstate.centre + kListBottom, key, cfgstate.screen);
  if (key == kMenuEsc) return fsave;
  return f + 1;
}

int bbstypefield() {
  int choice = cfgstate.prm.bbstype;
  const int next =
      picklist(fbbstype, bbstypelist(), choice, 15, 58, "Select the type of BBS running");
  if (next != fsave) {
    cfgstate.prm.bbstype = static_cast<int16_t>(choice);
    showvalue(bbstypename(cfgstate.prm.bbstype), -4, 54, kVisitedAttr);
  }
  return next;
}

int lockedfield() {
  int choice = lockeditem(cfgstate.prm.locked);
  const std::string prompt = "Select the Speed of Com" +
                             inttext(static_cast<int16_t>(cfgstate.prm.comport + 1)) +
                             " IF LOCKED!";
  const int next = picklist(flocked, lockedlist(), choice, 5, 68, prompt.c_str());
  if (next != fsave) {
    cfgstate.prm.locked = lockedvalue(choice);
    showvalue(lockedtext(cfgstate.prm.locked), -3, 18, kVisitedAttr);
  }
  return next;
}

// On/off lists: item 1 is -1, item 2 is 0.
int onofffield(int f, int16_t& field, std::vector<std::string> items, int width, int boxcol,
               const char* prompt) {
  int choice = field != 0 ? 1 : 2;
  const std::vector<std::string> texts = items;
  const int next = picklist(f, std::move(items), choice, width, boxcol, prompt);
  if (next != fsave) {
    field = onoffvalue(choice);
    showvalue(texts[static_cast<std::size_t>(choice)], place(f).rowoffset, place(f).col,
              kVisitedAttr);
  }
  return next;
}

// The text split at its last path separator: the directory (with the
// separator) and the file; no separator: no directory.
void splitpath(const std::string& path, std::string& dir, std::string& file) {
  const std::size_t at = path.find_last_of("\\/");
  if (at == std::string::npos) {
    dir.clear();
    file = path;
  } else {
    dir = path.substr(0, at + 1);
    file = path.substr(at + 1);
  }
}

// The keys that leave forward go through the field's test; Esc and Up do not.
bool passesby(int key) { return key == kKeyEsc || key == kKeyUp; }

int directoryfield() {
  showhelp(syspathprompt(cfgstate.prm.bbstype), kHelpBoth);
  for (;;) {
    std::string text = fieldedittext(cfgstate.prm.syspath);
    const int key = edittext(fsyspath, text, false);
    setfield(cfgstate.prm.syspath, text);
    if (passesby(key)) return navigate(fsyspath, key);
    std::string path = trimtext(text);
    if (path.empty() || checkdir(path, kCheckOffer) == 0) continue;
    // A host path (with "/" and no "\\") gets the host's separator.
    const bool hostpath =
        path.find('/') != std::string::npos && path.find('\\') == std::string::npos;
    if (path.back() != '\\' && path.back() != '/') path += hostpath ? '/' : '\\';
    setfield(cfgstate.prm.syspath, path);
    showvalue(fieldtext(cfgstate.prm.syspath), place(fsyspath).rowoffset, place(fsyspath).col,
              kVisitedAttr);
    return navigate(fsyspath, key);
  }
}

// The directory part must exist (or be made) and the file part be a valid
// name; a bare name or a blank field needs neither.
bool filepathok(const std::string& path) {
  std::string dir, file;
  splitpath(path, dir, file);
  if (dir.empty()) return true;
  const bool dirok = checkdir(dir, kCheckOffer) != 0;
  return dirok && filenametest(file) != 0;
}

int filefield(int f, textfield<60>& field, const char* prompt, int flags) {
  showhelp(prompt, flags);
  for (;;) {
    std::string text = fieldedittext(field);
    const int key = edittext(f, text, false);
    setfield(field, text);
    if (passesby(key)) return navigate(f, key);
    if (filepathok(trimtext(text))) return navigate(f, key);
  }
}

// A question in a box at row M-1, its answer on the blank that ends it.
yesnoresult askabout(const std::string& question, char answer) {
  const int width = textwidth(question);
  cursorat(cfgstate.centre - 1, 1);
  msgbox(question, width, cfgstate.screen);
  const yesnoresult a = askyesno(answer, cfgstate.centre, msgboxtextcol(width) + width - 1, true);
  msgbox("", 0, cfgstate.screen);
  return a;
}

// What the games file named is: missing (offered as new), a whole number
// of records, or something else (offered to be overwritten).
enum class gamesstate { missing, records, other };

gamesstate gamesfilestate(const std::string& name) {
  const int32_t size = filesize(name);
  if (size < 0) return gamesstate::missing;
  return size % static_cast<int32_t>(kGamLength) == 0 ? gamesstate::records : gamesstate::other;
}

// Whether the sysop takes the named file: a missing one is made new (with
// Y, the first answer), another that holds no whole records is overwritten
// only with Y.
bool gamesfiletaken(gamesstate state) {
  if (state == gamesstate::records) return true;
  const yesnoresult a = state == gamesstate::missing
                            ? askabout(" New Tavernix GameFile... Create ? ", 'Y')
                            : askabout(" Not a Tavernix GameFile... Overwrite ? ", 'N');
  return a.answer == 'Y' && a.key == kKeyEnter;
}

int gamesfield() {
  for (;;) {
    showhelp("Enter the path and filename of the Games data file", kHelpKeys);
    std::string text = fieldedittext(cfgstate.prm.gamefile);
    int key = 0;
    bool again = false;
    gamesstate state = gamesstate::records;
    for (;;) {
      key = edittext(fgamefile, text, false);
      if (passesby(key)) {
        // Esc and Up leave the stored name as it was.
        return navigate(fgamefile, key);
      }
      const std::string name = trimtext(text);
      state = gamesfilestate(name);
      if (!gamesfiletaken(state)) {
        again = true;
        break;
      }
      setfield(cfgstate.prm.gamefile, name);
      std::string dir, file;
      splitpath(name, dir, file);
      if ((!dir.empty() && checkdir(dir, kCheckOffer) == 0) || filenametest(file) == 0) continue;
      std::string here = file;
      if (checkdir(here, kCheckTestOnly) != 0) {
        again = true;
        break;
      }
      break;
    }
    if (again) continue;
    if (state == gamesstate::missing) makenewgames(fieldrtrim(cfgstate.prm.gamefile));
    showvalue(fieldtext(cfgstate.prm.gamefile), place(fgamefile).rowoffset, place(fgamefile).col,
              kVisitedAttr);
    if (key == kKeyCtrlEnter) return fsave;
    if (key == kKeyEnter) {
      const std::string games = fieldrtrim(cfgstate.prm.gamefile);
      editgames(games);
      setfield(cfgstate.prm.gamefile, games);
    }
    return fdebugfile;
  }
}

int editfield(int f) {
  prmrecord& p = cfgstate.prm;
  switch (f) {
    case fbbsname:
      return textentry(f, p.bbsname, "Enter your BBS Name");
    case fsysopname:
      return textentry(f, p.sysopname, "Enter the SysOp's Name");
    case fcomport:
      return number16(f, p.comport, 3, 1, "Enter the Comport to Use.. (1-8)");
    case ftask:
      return number16(f, p.task, 3, 0, "Enter the Task or Node Number");
    case fbbstype:
      return bbstypefield();
    case flocked:
      return lockedfield();
    case fsnoop:
      return onofffield(f, p.snoop, snooplist(), 3, 70, "Select Snoop ON or OFF");
    case fmintime:
      return numberedit(f, p.mintime, numberfield{6, -2147483647L - 1, 2147483647L, 0},
                        "Enter the minimum time remaining when returning to BBS");
    case freminder:
      return number16(f, p.reminder, 3, 0, "Reminder sent after ? secs of inactivity ");
    case ftimeout:
      return number16(f, p.timeout, 3, 0, "Force exit to BBS after ? secs of inactivity");
    case fhelplevel:
      return onofffield(f, p.helplevel, helplevellist(), 10, 63, "Help level of Tavernix");
    case fsyspath:
      return directoryfield();
    case flogfile:
      return filefield(f, p.logfile, "Enter Path and Filename of logfile. Blank entry - no log",
                       kHelpBoth);
    case fansifile:
      return filefield(f, p.ansifile, "Enter Path and Filename of ANSI menu file.", kHelpBoth);
    case fasciifile:
      return filefield(f, p.asciifile, "Enter Path and Filename of ASCII menu file.", kHelpBoth);
    case fprompt:
      return textentry(f, p.prompt, "Enter Prompt to show AFTER menu");
    case fgamefile:
      return gamesfield();
    case fdebugfile:
      return filefield(f, p.debugfile,
                       "Enter path and filename of Debug file. Blank Entry disables Debugging",
                       kHelpKeys);
    default:
      return fsave;
  }
}

}  // namespace

void editparameters() {
  for (int f = fbbsname; f != fsave;) f = editfield(f);
}
