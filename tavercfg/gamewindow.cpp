/*
 * Shows a game record in a window and walks the user through its fields. editgame draws the
 * values, then calls field again and again; each call edits one field and returns the number of
 * the next, until that is fsave or fcancel. The entry functions write straight into the caller's
 * record, so after fcancel it may already hold changes, and only the false result tells the caller
 * to drop them. Field numbers tie this together: they index kPlaces, select the entry function and
 * decide by their order what comes next.
 */
#include "tavercfg/gamewindow.h"

#include <string>
#include <vector>

#include "common/fields.h"
#include "common/helpers.h"
#include "tavercfg/cfgstate.h"
#include "tavercfg/charedit.h"
#include "tavercfg/checkdir.h"
#include "tavercfg/fieldedit.h"
#include "tavercfg/gamelists.h"
#include "tavercfg/keycodes.h"
#include "tavercfg/numberfield.h"
#include "tavercfg/screenops.h"
#include "tavercfg/showhelp.h"
#include "tavercfg/vertmenu.h"
#include "tavercfg/windomgr.h"

namespace {

constexpr int kGameWindow = 2;
constexpr int kWindowAttr = 95;  // bright white on magenta; fields when not edited
constexpr int kLabelAttr = 80;   // black on magenta
constexpr int kValueAttr = 94;   // yellow on magenta
constexpr int kEditAttr = 112;   // black on light grey
constexpr int kListBottom = 16;

// Field numbers in the window's order, and where the walk ends.
enum fieldid {
  fname = 1,
  factive,
  foption,
  fdoortype,
  ffossil,
  fmaxtime,
  fprivil,
  fpassword,
  fpath,
  fcomment,
  floading,
  foffline,
  // Has to come right after foffline: navigate leaves that field with f + 1, and 12 + 1 giving
  // fsave is what makes it save.
  fsave,
  fcancel
};

// Where a field's value is and which field Up gives (0: it stays).
struct fieldplace {
  int row, col, up;
};
// Indexed by field number, so the rows follow fieldid, with an empty row for the unused 0. Up
// passes over the pick lists: from ffossil it gives foption, not fdoortype, and from fpassword
// fmaxtime, not fprivil.
const fieldplace kPlaces[] = {
    {},
    {5, 23, 0},
    {5, 70, fname},
    {6, 23, factive},
    {6, 38, 0},
    {6, 70, foption},
    {7, 23, foption},
    {7, 38, fmaxtime},
    {7, 59, fmaxtime},
    {10, 10, fpassword},
    {12, 10, fpath},
    {14, 10, fcomment},
    {16, 10, floading},
};

struct label {
  int row, col;
  const char* text;
};
const label kLabels[] = {
    {5, 16, "Game : "},
    {5, 61, "Active : "},
    {6, 14, "Option : "},
    {6, 27, "DoorType : "},
    {6, 61, "Fossil : "},
    {7, 12, "Max Time : "},
    {7, 29, "Privil : "},
    {7, 48, "Password : "},
    {9, 12, "Path to write DOOR files : "},
    {11, 12, "SysOp's Comment : "},
    {13, 12, "Loading Prompt : "},
    {15, 12, "Show when DOOR is OffLine : "},
};

// f must be a real field, 1 to 12; fsave and fcancel have no row.
const fieldplace& place(int f) { return kPlaces[f]; }

// The common keys: Esc drops the edits, Ctrl+Enter saves, Up goes back,
// anything else on (and past the last field: save).
int navigate(int f, int key) {
  if (key == kKeyEsc) return fcancel;
  if (key == kKeyCtrlEnter) return fsave;
  // With no field to go back to, the same one is edited again.
  if (key == kKeyUp) return place(f).up == 0 ? f : place(f).up;
  return f + 1;
}

std::string yesno(int16_t flag) { return flag != 0 ? "Y" : "N"; }

struct gamewindow {
  gamrecord& g;
  int16_t bbstype;

  int edit(int f, std::string& text, bool numberonly) {
    // Stays 0 if fieldedit returns at once for an empty text; navigate then goes on to the next
    // field.
    int key = 0;
    fieldedit(text, key, numberonly, kWindowAttr, kEditAttr, place(f).row, place(f).col);
    return key;
  }

  template <std::size_t N>
  int textentry(int f, textfield<N>& field, const char* prompt, int flags = kHelpKeys) {
    showhelp(prompt, flags);
    std::string text = fieldedittext(field);
    const int key = edit(f, text, false);
    // Stored for every exit key, Esc included; dropping the edits is left to editgame's caller.
    setfield(field, text);
    return navigate(f, key);
  }

  // A Y/N question, asked until it is left: typing Y or N sets the flag at
  // once, other letters change nothing.
  int yesnoentry(int f, int16_t& flag, const char* prompt, bool ctrlentersaves) {
    showhelp(prompt, 0);
    std::string answer = yesno(flag);
    for (;;) {
      int key = 0;
      charedit(answer, key, kWindowAttr, kEditAttr, place(f).row, place(f).col);
      if (key == 'Y' || key == 'N') flag = yesnovalue(key == 'Y');
      if (key == kKeyEnter || key == kKeyEsc || key == kKeyUp) return navigate(f, key);
      // Where Ctrl+Enter doesn't save, as for the fossil flag, the question is simply asked again.
      if (key == kKeyCtrlEnter && ctrlentersaves) return fsave;
    }
  }

  // A number of width digits that the record's 16 bits hold.
  int numberentry(int f, int16_t& field, int width, const char* prompt, int flags) {
    long value = field;
    // The limits are those of int16_t, which the cast below relies on.
    const int key = editnumber(
        value, -32768, 32767,
        numberplace{place(f).row, place(f).col, width, kWindowAttr, kEditAttr}, prompt, flags);
    // Unlike in the text fields, Esc leaves the record's value as it was.
    if (key == kKeyEsc) return fcancel;
    field = static_cast<int16_t>(value);
    return navigate(f, key);
  }

  // A pick list with its box corner at (5, col); false on Esc.
  bool pick(std::vector<std::string> items, int& choice, int width, int col, const char* prompt) {
    showhelp(prompt, 0);
    cursorat(5, col);
    char key = 0;
    vertmenu(items, choice, width, kListBottom, key, cfgstate.screen);
    return key != kMenuEsc;
  }

  int doortypeentry() {
    // Door types start at 0 and items at 1: type 3 is item 4, and the assignment after the pick
    // takes the one off again.
    int choice = g.doortype + 1;
    // Esc in a list ends the whole window, not just the list.
    if (!pick(doortypelist(), choice, 21, 46, "Select Type of Door File to write.")) return fcancel;
    g.doortype = static_cast<int16_t>(choice - 1);
    printat(doortypeitem(g.doortype), place(fdoortype).row, place(fdoortype).col, kValueAttr);
    return ffossil;
  }

  int privilentry() {
    const char* prompt = "Select MINIMUM privil level to access DOOR";
    // Without named levels the user types a number; six columns hold even -32768.
    if (!privilegelist(bbstype)) return numberentry(fprivil, g.privil, 6, prompt, 0);
    // A value with no item of its own opens on AsSysop, and picking that replaces it: 5 with BBS
    // type 1 becomes 176.
    int choice = privilegeitem(bbstype, g.privil);
    if (!pick(privilegenames(), choice, 8, 59, prompt)) return fcancel;
    g.privil = privilegevalue(bbstype, choice);
    printat(privilegenames()[static_cast<std::size_t>(choice)], place(fprivil).row,
            place(fprivil).col, kValueAttr);
    return fpassword;
  }

  // The drop files go there: never blank, the directory must exist (or be
  // made now); stored as a prefix.
  int pathentry() {
    showhelp("Enter PATH to write DOOR files (Essential)", kHelpKeys);
    for (;;) {
      std::string text = fieldedittext(g.path);
      const int key = edit(fpath, text, false);
      // Stored before any check, so a refused path comes back for correction when the loop reads
      // g.path again.
      setfield(g.path, text);
      // Esc and Up leave with the path unchecked; Ctrl+Enter has to pass the check before it
      // saves.
      if (key == kKeyEsc || key == kKeyUp) return navigate(fpath, key);
      std::string path = trimtext(text);
      if (path.empty() || checkdir(path, kCheckOffer) == 0) continue;
      setfield(g.path, doorpathprefix(path));
      // The field still shows the text as typed, without the trim and the added separator.
      printat(fieldtext(g.path), place(fpath).row, place(fpath).col, kWindowAttr);
      return navigate(fpath, key);
    }
  }

  int field(int f) {
    switch (f) {
      case fname:
        return textentry(f, g.name, "Enter Game Name. Blank names are deleted from data file");
      case factive:
        return yesnoentry(f, g.active, "Select Y if game is active and can be selected", true);
      case foption:
        return textentry(f, g.option, "Enter up to 3 letters for selecting this door", 0);
      case fdoortype:
        return doortypeentry();
      case ffossil:
        return yesnoentry(f, g.fossil, "Select Y if DOOR uses Fossil .. (most DO NOT)", false);
      case fmaxtime:
        return numberentry(f, g.maxtime, 3,
                           "Enter the MAXIMUM time to pass to this door. 0 = No limit", kHelpKeys);
      case fprivil:
        return privilentry();
      case fpassword:
        return textentry(f, g.password,
                         "Select PASSWORD needed to access DOOR. Blank = No Password");
      case fpath:
        return pathentry();
      case fcomment:
        return textentry(f, g.comment, "Enter any Comment (Reference Only)");
      case floading:
        return textentry(f, g.loading, "Enter the 'Loading' prompt ");
      case foffline:
        return textentry(f, g.offline, "Enter String to show if door is marked In-Active");
      default:
        return fsave;
    }
  }

  void draw() {
    windowopen(kGameWindow, rectof(4, 8, 17, 72), kWindowAttr);
    printat(" " + fieldtrim(g.name) + " ", 4, 10, kWindowAttr);
    for (const label& l : kLabels) printat(l.text, l.row, l.col, kLabelAttr);
    // Never-assigned bytes show as blanks, as they are edited.
    const auto value = [](int f, const std::string& text) {
      // Values start in kValueAttr; a text field turns to kWindowAttr once edited, while a pick
      // list is redrawn in kValueAttr.
      printat(text, place(f).row, place(f).col, kValueAttr);
    };
    value(fname, fieldedittext(g.name));
    value(factive, yesno(g.active));
    value(foption, fieldedittext(g.option));
    value(fdoortype, doortypeitem(g.doortype));
    value(ffossil, yesno(g.fossil));
    value(fmaxtime, numbertextof(g.maxtime, 3));
    // The same test as in privilentry, so the level is shown in the form in which it is edited.
    if (privilegelist(bbstype))
      value(fprivil, privilegenames()[static_cast<std::size_t>(privilegeitem(bbstype, g.privil))]);
    else
      value(fprivil, numbertextof(g.privil, 6));
    value(fpassword, fieldedittext(g.password));
    value(fpath, fieldedittext(g.path));
    value(fcomment, fieldedittext(g.comment));
    value(floading, fieldedittext(g.loading));
    value(foffline, fieldedittext(g.offline));
  }
};

}  // namespace

std::string doorpathprefix(const std::string& path) {
  // The call of back below needs at least one character.
  if (path.empty()) return path;
  const char last = path.back();
  if (last == '\\' || last == '/') return path;
  if (path.size() == 2 && path[1] == ':') return path;  // a drive's current directory
  // Only forward slashes make a host path: "/bbs/door" gets "/", while "C:\DOOR" and a bare "DOOR"
  // get a backslash.
  const bool hostpath = path.find('/') != std::string::npos && path.find('\\') == std::string::npos;
  return path + (hostpath ? '/' : '\\');
}

bool editgame(gamrecord& game, int16_t bbstype) {
  gamewindow w{game, bbstype};
  w.draw();
  int f = fname;
  while (f != fsave && f != fcancel) f = w.field(f);
  windowclose(kGameWindow);
  return f == fsave;
}
