// The configuration program on the sysop's terminal: keys typed on a
// pseudo-terminal, the screen read back, the parameter files it writes
// compared byte for byte with images built from the record layout.
#include <sys/stat.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

#include "tests/cfggames_testkit.h"
#include "tests/cfgscreen_testkit.h"
#include "tests/e2e_support.h"

namespace {

namespace p = e2e::prm;
namespace k = cfge2e::keys;

// The record tavercfg writes when it finds no parameter file.
e2e::image defaultprm() {
  e2e::image r(p::length);
  r.i16(p::version, 2)
      .i16(p::bbstype, 1)
      .text(p::bbsname, 60, "My Fantastic BBS")
      .text(p::sysopname, 60, "Check your Driver's Licence")
      .i16(p::comport, 0)
      .text(p::logfile, 60, "c:\\opus\\tavrnx.log")
      .text(p::syspath, 60, "c:\\opus\\")
      .text(p::ansifile, 60, "c:\\opus\\misc\\tavernix.gbs")
      .text(p::asciifile, 60, "c:\\opus\\misc\\tavernix.bbs")
      .text(p::gamefile, 60, "c:\\opus\\tavernix.gam")
      .text(p::prompt, 60, "Your Selection ? ")
      .i16(p::helplevel, -1)
      .i16(p::task, 1)
      .i32(p::locked, 0)
      .i16(p::snoop, -1)
      .i32(p::mintime, 10)
      .i16(p::reminder, 60)
      .i16(p::timeout, 120);
  return r;  // debugfile never assigned: all NUL
}

// Rows of the main screen on a 25-row terminal (M = 12).
constexpr int kM = 12;

// Past the banner to the file list.
cfge2e::picture tolist(cfge2e::session& s) {
  s.started();
  return s.press("x");
}

TEST(TavercfgStart, AnEmptyDirectoryGetsTheDefaultFileAndEscEnds) {
  e2e::scratchdir dir;
  cfge2e::session s(dir);
  const cfge2e::picture banner = s.started();
  EXPECT_TRUE(banner.shows("Tavernix Configuration Program V 1.0"));
  const cfge2e::picture list = s.press("x");
  EXPECT_FALSE(list.shows("Tavernix Configuration Program V 1.0"));  // the key ended it
  EXPECT_TRUE(list.shows("No Tavernix Param Files Found.. Created default file."));
  EXPECT_EQ(e2e::listdir(dir.path()), std::vector<std::string>{"tavernix.prm"});
  EXPECT_EQ(e2e::readbytes(dir.file("tavernix.prm")), defaultprm().bytes);
  // The list: the one name, highlighted, under a frame; the background pattern.
  EXPECT_TRUE(list.shows("\xBA tavernix.prm \xBA"));
  EXPECT_EQ(list.ch(1, 1), 176);
  EXPECT_EQ(list.attr(1, 1), 67);
  s.finish(k::esc);
  EXPECT_NE(s.lastpicture().find("No .PRM files selected....."), std::string::npos);
  EXPECT_EQ(e2e::readbytes(dir.file("tavernix.prm")), defaultprm().bytes);
}

// A file-system failure ends the program with the handler's lines and what failed.
TEST(TavercfgStart, ADefaultFileThatCannotBeWrittenEndsWithTheReason) {
  e2e::scratchdir dir;
  dir.mkdir("tavernix.prm");
  cfge2e::session s(dir);
  s.started();
  s.finish("x");
  const std::string shown = s.lastpicture();
  EXPECT_NE(shown.find("tavernix.prm: it is a directory"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Error detected in line "), std::string::npos) << shown;
  EXPECT_NE(shown.find("Error Number 75"), std::string::npos) << shown;
}

TEST(TavercfgStart, TheListIsSortedAndLongNamesStillOpen) {
  e2e::scratchdir dir;
  dir.write("b.prm", e2e::nodeprm().bytes);
  dir.write("A.PRM", e2e::nodeprm().bytes);
  dir.write("a-very-long-node-name.prm", e2e::nodeprm().text(p::bbsname, 60, "Long BBS").bytes);
  dir.write("notes.txt", "x");
  dir.mkdir("dir.prm");
  cfge2e::session s(dir);
  const cfge2e::picture list = tolist(s);
  EXPECT_TRUE(list.shows("Select a Tavernix Param File"));
  int first = 0;
  for (int r = 1; r <= list.rows && first == 0; ++r)
    if (list.row(r).find("a-very-long~") != std::string::npos) first = r;
  ASSERT_NE(first, 0);
  EXPECT_NE(list.row(first + 1).find("A.PRM       "), std::string::npos);
  EXPECT_NE(list.row(first + 2).find("b.prm       "), std::string::npos);
  EXPECT_EQ(list.row(first + 3).find("dir.prm"), std::string::npos);
  const cfge2e::picture main = s.press(k::enter);
  EXPECT_EQ(main.text(kM - 8, 5, 27), " a-very-long-node-name.prm ");
  EXPECT_EQ(main.text(kM - 7, 17, 8), "Long BBS");
  s.press(k::esc);       // to the save dialog
  s.finishsave(k::esc);  // and out without saving
}

TEST(TavercfgStart, AnotherVersionIsRefused) {
  e2e::scratchdir dir;
  const e2e::image old = e2e::nodeprm().i16(p::version, 1);
  dir.write("node.prm", old.bytes);
  cfge2e::session s(dir);
  tolist(s);
  s.finish(k::enter);
  EXPECT_EQ(s.lastpicture(), ".PRM version not supported.\n\n");  // and a new line
  EXPECT_EQ(e2e::readbytes(dir.file("node.prm")), old.bytes);
}

TEST(TavercfgStart, AnEmptyFileIsNamed) {
  e2e::scratchdir dir;
  dir.write("node.prm", "");
  cfge2e::session s(dir);
  tolist(s);
  s.finish(k::enter);
  EXPECT_EQ(s.lastpicture(), "node.prm is empty: not a parameter file.\n\n");
}

// An option it does not know: the usage on standard error and status 2,
// before any screen, and no default file is written.
TEST(TavercfgStart, AnUnknownOptionGivesTheUsageAndWritesNothing) {
  for (const char* arg : {"--frobnicate", "-x", "node.prm", "--export"}) {
    SCOPED_TRACE(arg);
    e2e::scratchdir dir;
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = {arg};
    if (std::string(arg) == "--export") o.args = {"/B", arg, "x.prm"};  // the editor's /B first
    const e2e::runresult r = e2e::run("tavercfg", o);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Usage: tavercfg [/B]\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(e2e::listdir(dir.path()).empty());
  }
}

TEST(TavercfgStart, SlashBAndNoColorChooseTheMonochromeScheme) {
  struct scheme {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    int frame, hilite;
  };
  const scheme cases[] = {
      {{}, {}, 113, 31},
      {{"/b"}, {}, 112, 15},
      {{"x/Bx"}, {}, 112, 15},
      {{}, {{"NO_COLOR", "1"}}, 112, 15},
  };
  for (const scheme& c : cases) {
    e2e::scratchdir dir;
    dir.write("node.prm", e2e::nodeprm().bytes);
    cfge2e::session s(dir, c.args, 25, c.env);
    const cfge2e::picture list = tolist(s);
    int row = 0;
    for (int r = 1; r <= list.rows && row == 0; ++r)
      if (list.row(r).find("node.prm") != std::string::npos) row = r;
    ASSERT_NE(row, 0);
    EXPECT_EQ(list.attr(row, 31), c.frame) << list.row(row);
    EXPECT_EQ(list.attr(row, 32), c.hilite);
    s.finish(k::esc);
  }
}

TEST(TavercfgStart, A43RowTerminalCentresTheWindowOnRow21) {
  e2e::scratchdir dir;
  dir.write("node.prm", e2e::nodeprm().bytes);
  cfge2e::session s(dir, {}, 43);
  tolist(s);
  const cfge2e::picture main = s.press(k::enter);
  EXPECT_EQ(main.rows, 43);
  EXPECT_EQ(main.ch(21 - 8, 2), 201);
  EXPECT_EQ(main.ch(21 + 8, 78), 188);
  EXPECT_EQ(main.text(21 - 7, 7, 10), "BBS Name :");
  EXPECT_EQ(main.text(21, 3, 14), "System Files :");
  EXPECT_TRUE(main.row(43 - 3).find("Enter your BBS Name") != std::string::npos);
  EXPECT_EQ(main.cursorrow, 21 - 7);
  EXPECT_EQ(main.cursorcol, 17);
  s.press(k::esc);
  s.finishsave(k::esc);
}

TEST(TavercfgStart, ATooSmallTerminalIsToldTheSizeItNeeds) {
  e2e::scratchdir dir;
  e2e::terminal t(24, 80);
  e2e::runoptions o;
  o.cwd = dir.path();
  o.stdinfd = t.slave();
  o.stdoutfd = t.slave();
  o.env = {{"TERM", "xterm"}};
  const e2e::runresult r = e2e::run("tavercfg", o);
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  EXPECT_NE(t.shown().find("tavercfg needs a terminal of at least 80 columns and 25 rows; this "
                           "one has 80 columns and 24 rows."),
            std::string::npos)
      << t.shown();
  EXPECT_TRUE(e2e::listdir(dir.path()).empty());
}

TEST(TavercfgStart, CtrlCEndsAndGivesTheTerminalBack) {
  e2e::scratchdir dir;
  dir.write("node.prm", e2e::nodeprm().bytes);
  cfge2e::session s(dir);
  const termios before = s.startmode();
  tolist(s);
  s.press(k::enter);
  s.type("Changed");
  s.finish(k::ctrlc);
  termios after{};
  ASSERT_EQ(tcgetattr(s.term().slave(), &after), 0);
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), before.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_EQ(e2e::readbytes(dir.file("node.prm")), e2e::nodeprm().bytes);
}

// ---------------------------------------------------------------- editing

TEST(TavercfgEdit, AWalkThroughEveryFieldSavedUnderANewName) {
  e2e::scratchdir dir;
  const e2e::image old = e2e::nodeprm().text(p::syspath, 60, "sys\\");
  dir.write("node.prm", old.bytes);
  dir.write("node.gam", std::string(293, '\0'));
  dir.mkdir("Sys");
  cfge2e::session s(dir);
  tolist(s);
  cfge2e::picture pic = s.press(k::enter);
  EXPECT_EQ(pic.text(kM - 7, 17, 13), "Test Node BBS");
  EXPECT_EQ(pic.attr(kM - 7, 17), 112);  // being edited
  EXPECT_EQ(pic.text(kM - 4, 18, 3), "256");

  EXPECT_EQ(pic.shape, "normal");  // overwrite
  s.press(k::altc);
  s.type("New");
  pic = s.press(k::ins);
  EXPECT_EQ(pic.shape, "insert");
  s.type(" BBS");
  pic = s.press(k::enter);  // 1 BBS Name
  EXPECT_EQ(pic.shape, "normal");
  EXPECT_EQ(pic.attr(kM - 7, 17), 28);  // visited: red
  pic = s.press(k::up);                 // 2 Sysop Name: Up goes back
  EXPECT_TRUE(pic.shows("Enter your BBS Name"));
  s.press(k::enter);
  pic = s.press(k::enter);  // 2 Sysop Name
  EXPECT_TRUE(pic.shows("Enter the Comport to Use.. (1-8)"));
  s.press(k::altc);
  s.type("3");
  pic = s.press(k::enter);  // 3 Com: 3 stores 2
  EXPECT_EQ(pic.text(kM - 4, 18, 3), "3  ");
  s.type("7");
  pic = s.press(k::enter);  // 4 Task: 7 over the old 1
  EXPECT_TRUE(pic.shows("Select the type of BBS running"));
  pic = s.press(k::down);
  pic = s.press(k::enter);  // 5 BBS type: Maximus
  EXPECT_EQ(pic.text(kM - 4, 54, 13), "Maximus 1.02 ");
  EXPECT_TRUE(pic.shows("Select the Speed of Com3 IF LOCKED!"));
  s.press(k::end);
  pic = s.press(k::enter);  // 6 locked: 38400
  EXPECT_EQ(pic.text(kM - 3, 18, 5), "38400");
  pic = s.press(k::enter);  // 7 snoop: stays Off
  EXPECT_EQ(pic.text(kM - 3, 35, 3), "Off");
  s.press(k::altc);
  s.type("5");
  s.press(k::enter);  // 8 Min Time
  s.press(k::enter);  // 9 Reminder
  s.press(k::altc);
  pic = s.type("9E9");  // 10 TimeOut: left by the last character, out of range
  EXPECT_TRUE(pic.shows("Please enter a number from -32768 to 32767"));
  EXPECT_EQ(pic.text(kM - 2, 35, 3), "120");  // edited again from the stored value
  s.press(k::altc);
  s.type("300");
  s.press(k::down);  // 11 help level: Follow BBS
  pic = s.press(k::enter);
  EXPECT_EQ(pic.text(kM - 2, 54, 10), "Follow BBS");
  EXPECT_TRUE(pic.shows("Enter path to LastUs??.DAT file"));
  pic = s.press(k::enter);  // 12 System Files: "sys" exists as "Sys"
  EXPECT_EQ(pic.text(kM, 17, 5), "SYS\\ ");
  s.press(k::altc);
  s.type("node.log");
  s.press(k::enter);  // 13 Log File: a bare name needs no test
  s.press(k::altc);
  s.type("menus\\m.ans");
  pic = s.press(k::enter);  // 14 Ansi File: the directory is missing
  EXPECT_TRUE(pic.shows("Unable to locate this directory. Create? [Y/n]"));
  pic = s.press(k::enter);                      // yes: made, and the field is edited again
  EXPECT_TRUE(e2e::exists(dir.file("menus")));  // made lower case, as it was typed
  pic = s.press(k::enter);
  EXPECT_TRUE(pic.shows("Enter Path and Filename of ASCII menu file."));
  s.press(k::enter);  // 15 ASCII File
  pic = s.press(k::end);
  EXPECT_EQ(pic.row(2).substr(0, 18), "  <F1> Games Menu ");
  s.type(" > ");
  pic = s.press(k::enter);                         // 16 Prompt
  EXPECT_EQ(pic.row(2), std::string(80, '\xB0'));  // the Game File prompt has no F1 line
  EXPECT_EQ(pic.row(1).substr(0, 17), "  <Enter> Accept ");
  pic = s.press(k::enter);  // 17 Game File: a whole number of records; the games list
  EXPECT_TRUE(pic.shows("Select Game to Edit. Press INS to add NEW game. ESC to exit"));
  pic = s.press(k::esc);  // out of the games editor
  EXPECT_TRUE(pic.shows("Blank Entry disables Debugging"));
  s.type("node.dbg");
  pic = s.press(k::enter);  // 18 Debug File: on to the save dialog
  EXPECT_EQ(pic.text(kM - 1, 33, 14), " Save File As ");
  EXPECT_EQ(pic.text(kM, 34, 12), "node.prm    ");
  s.press(k::altc);
  s.type("new.prm");
  s.finishsave(k::enter);

  e2e::image want = old;
  want.text(p::bbsname, 60, "New BBS")
      .i16(p::comport, 2)
      .i16(p::task, 7)
      .i16(p::bbstype, 2)
      .i32(p::locked, 38400)
      .i32(p::mintime, 5)
      .i16(p::timeout, 300)
      .i16(p::helplevel, 0)
      .text(p::syspath, 60, "SYS\\")
      .text(p::logfile, 60, "node.log")
      .text(p::ansifile, 60, "menus\\m.ans")
      .text(p::prompt, 60, "Your Selection ? > ")
      .text(p::debugfile, 60, "node.dbg");
  EXPECT_EQ(e2e::readbytes(dir.file("new.prm")), want.bytes);
  EXPECT_EQ(e2e::readbytes(dir.file("node.prm")), old.bytes);
}

}  // namespace

namespace {

// A node directory with node.prm; the session past the banner and the list
// to the first field.
struct editrun {
  e2e::scratchdir dir;
  e2e::image old = e2e::nodeprm();
  std::unique_ptr<cfge2e::session> s;
  cfge2e::picture start() {
    dir.write("node.prm", old.bytes);
    s = std::make_unique<cfge2e::session>(dir);
    tolist(*s);
    return s->press(k::enter);
  }
};

TEST(TavercfgEdit, EscKeepsNewTextButNotANewNumber) {
  editrun e;
  e.start();
  e.s->type("X");
  e.s->press(k::enter);  // BBS Name: "Xest Node BBS"
  e.s->press(k::enter);
  e.s->press(k::altc);
  e.s->type("5");
  cfge2e::picture pic = e.s->press(k::esc);  // Com: Esc keeps 255 (shown 256)
  EXPECT_EQ(pic.text(kM - 4, 18, 3), "256");
  EXPECT_TRUE(pic.shows(" Save File As "));
  e.s->finishsave(k::enter);
  EXPECT_EQ(e2e::readbytes(e.dir.file("node.prm")),
            e.old.text(p::bbsname, 60, "Xest Node BBS").bytes);
}

// Numbers wider than their field on the screen (as an imported file may
// hold) are shown whole and kept by Enter; the record's range still rules.
TEST(TavercfgEdit, EnterKeepsAStoredNumberWiderThanItsField) {
  editrun e;
  e.old.i16(p::bbstype, 2).i32(p::mintime, 1234567).i16(p::reminder, -300).i16(p::timeout, 1800);
  e.start();
  cfge2e::picture pic;
  for (int i = 0; i < 8; ++i) pic = e.s->press(k::enter);  // on to Reminder
  EXPECT_EQ(pic.text(kM - 3, 54, 7), "1234567");
  EXPECT_EQ(pic.text(kM - 2, 18, 4), "-300");
  pic = e.s->press(k::enter);  // Reminder
  EXPECT_EQ(pic.text(kM - 2, 35, 4), "1800");
  pic = e.s->press(k::enter);  // TimeOut: kept, on to the help-level list
  EXPECT_TRUE(pic.shows("Help level of Tavernix")) << pic.row(22);
  e.s->press(k::esc);
  e.s->finishsave(k::enter);
  EXPECT_EQ(e2e::readbytes(e.dir.file("node.prm")), e.old.bytes);
}

// The list offers every BBS type the caller readers know; the drop-file
// types show by name and ask for their own file.
TEST(TavercfgEdit, ADropFileBbsTypeIsOfferedShownAndSaved) {
  editrun e;
  e.start();
  for (int i = 0; i < 3; ++i) e.s->press(k::enter);  // BBS Name, Sysop Name, Com
  cfge2e::picture pic = e.s->press(k::enter);        // Task: on to the BBS type list
  EXPECT_TRUE(pic.shows("Select the type of BBS running"));
  for (const char* item :
       {"Remote Access", "Opus 1.2x", "DOOR32.SYS", "DOOR.SYS", "DORINFO1.DEF", "Door server"})
    EXPECT_TRUE(pic.shows(item)) << item;
  e.s->press(k::end);
  e.s->press(k::up);
  e.s->press(k::up);
  e.s->press(k::up);
  pic = e.s->press(k::enter);  // the fifth of eight
  EXPECT_EQ(pic.text(kM - 4, 54, 13), "DOOR32.SYS   ");
  for (int i = 0; i < 5; ++i) e.s->press(k::enter);  // locked .. TimeOut
  pic = e.s->press(k::enter);                        // help level: on to System Files
  EXPECT_TRUE(pic.shows("Enter path to DOOR32.SYS file"));
  e.s->press(k::esc);
  e.s->finishsave(k::enter);
  EXPECT_EQ(e2e::readbytes(e.dir.file("node.prm")), e.old.i16(p::bbstype, 5).bytes);
}

TEST(TavercfgEdit, EscInTheSaveDialogWritesNothing) {
  editrun e;
  e.start();
  e.s->type("Y");
  e.s->press(k::esc);  // a text field left with Esc: on to the dialog
  e.s->finishsave(k::esc);
  EXPECT_EQ(e2e::listdir(e.dir.path()), std::vector<std::string>{"node.prm"});
  EXPECT_EQ(e2e::readbytes(e.dir.file("node.prm")), e.old.bytes);
}

TEST(TavercfgEdit, F1JumpsToTheGameFileAndEscInAListGoesToSave) {
  editrun e;
  e.start();
  cfge2e::picture pic = e.s->press(k::f1);
  EXPECT_TRUE(pic.shows("Enter the path and filename of the Games data file"));
  pic = e.s->press(k::up);  // back to Prompt
  EXPECT_TRUE(pic.shows("Enter Prompt to show AFTER menu"));
  e.s->press(k::up);  // ASCII File
  e.s->press(k::up);  // Ansi File
  e.s->press(k::up);  // Log File
  e.s->press(k::up);  // System Files
  e.s->press(k::up);  // TimeOut
  pic = e.s->press(k::ctrlenter);
  EXPECT_TRUE(pic.shows(" Save File As "));
  e.s->finishsave(k::esc);
}

// A missing games file is offered as new; one that holds no whole number of
// records is offered to be overwritten. Either is taken only with Y.
TEST(TavercfgEdit, AMissingGamesFileIsOfferedAsNew) {
  editrun e;
  e.dir.write("odd.gam", "ten bytes!");
  e.start();
  e.s->press(k::f1);
  e.s->press(k::altc);
  e.s->type("odd.gam");
  cfge2e::picture pic = e.s->press(k::enter);
  EXPECT_TRUE(pic.shows("Not a Tavernix GameFile... Overwrite ?"));
  pic = e.s->press(k::enter);  // N: the field starts again from its prompt, name unchanged
  EXPECT_FALSE(pic.shows("Overwrite ?"));
  EXPECT_EQ(pic.text(kM + 5, 17, 8), "node.gam");
  e.s->press(k::altc);
  e.s->type("new.gam");
  pic = e.s->press(k::enter);
  EXPECT_TRUE(pic.shows("New Tavernix GameFile... Create ?"));
  EXPECT_FALSE(pic.shows("Not a Tavernix GameFile"));
  e.s->type("n");
  pic = e.s->press(k::enter);  // N: not made, the field starts again
  EXPECT_FALSE(pic.shows("Create ?"));
  EXPECT_FALSE(e2e::exists(e.dir.file("new.gam")));
  e.s->press(k::altc);
  e.s->type("new.gam");
  pic = e.s->press(k::ctrlenter);  // on the way to the save
  EXPECT_TRUE(pic.shows("New Tavernix GameFile... Create ?"));
  pic = e.s->press(k::enter);  // Y as offered: made now
  EXPECT_TRUE(pic.shows(" Save File As "));
  EXPECT_EQ(e2e::readfile(e.dir.file("new.gam")), cfggames::wayback().str());
  e.s->finishsave(k::enter);
  EXPECT_EQ(e2e::readbytes(e.dir.file("node.prm")), e.old.text(p::gamefile, 60, "new.gam").bytes);
  EXPECT_EQ(e2e::readfile(e.dir.file("odd.gam")), "ten bytes!");
}

TEST(TavercfgEdit, AFailedSaveKeepsTheOldFileAndTheWork) {
  editrun e;
  const e2e::image locked = e2e::nodeprm().text(p::bbsname, 60, "Locked BBS");
  e.dir.write("locked.prm", locked.str() + "tail");
  ::chmod(e.dir.file("locked.prm").c_str(), 0444);
  e.start();
  e.s->press(k::altc);
  e.s->type("Kept");
  e.s->press(k::ctrlenter);
  e.s->press(k::altc);
  e.s->type("locked.prm");
  cfge2e::picture pic = e.s->press(k::enter);
  EXPECT_TRUE(pic.shows("Could not save locked.prm:")) << pic.row(kM + 4);
  EXPECT_TRUE(pic.shows(" Save File As "));  // the name is asked again
  EXPECT_EQ(e2e::readfile(e.dir.file("locked.prm")), locked.str() + "tail");
  e.s->press(k::altc);
  e.s->type("other.prm");
  e.s->finishsave(k::enter);
  EXPECT_EQ(e2e::readbytes(e.dir.file("other.prm")), e.old.text(p::bbsname, 60, "Kept").bytes);
  std::vector<std::string> names = e2e::listdir(e.dir.path());
  EXPECT_EQ(names, (std::vector<std::string>{"locked.prm", "node.prm", "other.prm"}));
}

TEST(TavercfgEdit, SavingOverALongerFileRewritesOnlyTheRecord) {
  editrun e;
  e.old.text(p::bbsname, 60, "Old");
  e.dir.write("node.prm", e.old.str() + "trailing bytes");
  e.s = std::make_unique<cfge2e::session>(e.dir);
  tolist(*e.s);
  e.s->press(k::enter);
  e.s->press(k::altc);
  e.s->type("New");
  e.s->press(k::ctrlenter);
  e.s->finishsave(k::enter);
  EXPECT_EQ(e2e::readfile(e.dir.file("node.prm")),
            e.old.text(p::bbsname, 60, "New").str() + "trailing bytes");
}

}  // namespace

namespace {

// The background pattern across the columns of a row.
bool background(const cfge2e::picture& pic, int row, int col, int n) {
  return pic.text(row, col, n) == std::string(static_cast<std::size_t>(n), '\xB0');
}

TEST(TavercfgEdit, AMissingDirectoryIsMadeWithItsParentsAfterOneQuestion) {
  editrun e;
  e.old.text(p::syspath, 60, ".");
  e.dir.write("f.txt", "in the way");
  e.start();
  for (int i = 0; i < 12; ++i) e.s->press(k::enter);  // on to Log File
  e.s->press(k::altc);
  e.s->type("no\\sub\\f.log");
  cfge2e::picture pic = e.s->press(k::enter);
  ASSERT_TRUE(pic.shows("Unable to locate this directory. Create? [Y/n]"));
  EXPECT_TRUE(pic.shows(e.dir.path() + "/no/sub")) << pic.row(kM + 2);  // the host directory
  pic = e.s->press(k::enter);  // yes: both made, and the field is edited again
  EXPECT_TRUE(e2e::exists(e.dir.file("no/sub")));
  EXPECT_FALSE(pic.shows("Create? [Y/n]"));
  EXPECT_EQ(pic.cursorrow, kM + 1);

  // A file where a directory must be: the system's reason in the box.
  e.s->press(k::altc);
  e.s->type("f.txt\\sub\\f.log");
  pic = e.s->press(k::enter);
  ASSERT_TRUE(pic.shows("Create? [Y/n]"));
  pic = e.s->press(k::enter);
  EXPECT_TRUE(pic.shows("Unable to create this directory."));
  EXPECT_TRUE(pic.shows("f.txt: Not a directory"));
  pic = e.s->press("x");  // the key ends the message early; the field is edited again
  EXPECT_FALSE(pic.shows("Unable to create"));
  EXPECT_EQ(pic.cursorrow, kM + 1);

  pic = e.s->press(k::enter);
  ASSERT_TRUE(pic.shows("Create? [Y/n]"));
  pic = e.s->press("n");  // N ends the question at once: still in the field
  EXPECT_FALSE(pic.shows("Create? [Y/n]"));
  EXPECT_EQ(pic.cursorrow, kM + 1);
  // The wide Log File prompt goes whole when the narrower one of System
  // Files replaces it: no border of it is left beside the new box.
  pic = e.s->press(k::up);
  ASSERT_TRUE(pic.shows("Enter path to LastUs??.DAT file"));
  for (int row = 21; row <= 23; ++row) {
    EXPECT_TRUE(background(pic, row, 1, 22)) << pic.row(row);
    EXPECT_TRUE(background(pic, row, 60, 21)) << pic.row(row);
  }
  e.s->press(k::esc);
  e.s->finishsave(k::esc);
  EXPECT_EQ(e2e::listdir(e.dir.path()), (std::vector<std::string>{"f.txt", "no", "node.prm"}));
}

// Looking at a path on the default drive C: makes nothing; the question
// names the host directory the drive mapping gives it.
TEST(TavercfgEdit, VisitingSystemFilesMakesNoDriveDirectoryWhenTheAnswerIsNo) {
  editrun e;
  e.old.text(p::syspath, 60, "c:\\opus\\");
  e.dir.write("node.prm", e.old.bytes);
  e2e::scratchdir xdg;
  e.s = std::make_unique<cfge2e::session>(
      e.dir, std::vector<std::string>{}, 25,
      std::vector<std::pair<std::string, std::string>>{{"XDG_DATA_HOME", xdg.file("data")}});
  tolist(*e.s);
  e.s->press(k::enter);
  cfge2e::picture pic;
  for (int i = 0; i < 11; ++i) pic = e.s->press(k::enter);  // on to System Files
  ASSERT_TRUE(pic.shows("Enter path to LastUs??.DAT file"));
  pic = e.s->press(k::enter);
  ASSERT_TRUE(pic.shows("Unable to locate this directory. Create? [Y/n]"));
  EXPECT_TRUE(pic.shows(xdg.file("data") + "/tavernix/drive_c/opus")) << pic.row(kM + 2);
  e.s->press("n");
  e.s->press(k::esc);
  e.s->finishsave(k::esc);
  EXPECT_FALSE(e2e::exists(xdg.file("data")));
  EXPECT_EQ(e2e::readbytes(e.dir.file("node.prm")), e.old.bytes);
}

}  // namespace
