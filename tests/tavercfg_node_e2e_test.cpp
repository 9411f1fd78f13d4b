// A whole node made from nothing with the configuration program, by keys
// alone, then run by the door menu: once in one-shot mode and once with a
// caller on a socket, each handing the caller to a door of its own kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cfggames_testkit.h"
#include "tests/cfgscreen_testkit.h"
#include "tests/e2e_support.h"

namespace {

namespace p = e2e::prm;
namespace gm = e2e::gam;
namespace x = e2e::exitrec;
namespace k = cfge2e::keys;

constexpr const char* kIns = "\x1b[2~";
const char kStart[] = "@1991-12-31 23:30:00";

// A door as the sysop makes it from "New Game".
e2e::image door(const std::string& name, const std::string& option, int doortype, int maxtime,
                int privil, const std::string& path) {
  return cfggames::newgame(doortype, privil, "")
      .text(gm::name, 30, name)
      .text(gm::option, 3, option)
      .i16(gm::maxtime, maxtime)
      .text(gm::path, 60, path);
}

std::string field(std::size_t width, const std::string& s) {
  return e2e::image(width).text(0, width, s).str();
}

// One key, or a text typed key by key.
void send(cfge2e::session& s, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    if (key.size() == 1 || key[0] == '\x1b')
      s.press(key);
    else
      s.type(key);
  }
}

// Edit a new game's fields: name, option, door type (Down presses from
// Return to BBS), privilege (Down presses from Twit), path (made now).
void editnewgame(cfge2e::session& s, const std::string& name, const std::string& option,
                 int doordowns, const std::string& maxtime, int privdowns,
                 const std::string& path) {
  send(s, {k::enter, k::altc, name, k::enter});    // open it; Game
  send(s, {k::enter, k::altc, option, k::enter});  // Active: Y; Option
  for (int i = 0; i < doordowns; ++i) s.press(k::down);
  send(s, {k::enter, k::enter});  // DoorType; Fossil: N
  if (!maxtime.empty()) send(s, {k::altc, maxtime});
  s.press(k::enter);
  for (int i = 0; i < privdowns; ++i) s.press(k::down);
  send(s, {k::enter, k::enter, path, k::enter});  // Privil; no Password; Path
  cfge2e::picture pic = s.press(k::enter);        // yes, make the directory
  EXPECT_FALSE(pic.shows("Create? [Y/n]"));
  pic = s.press(k::ctrlenter);  // it exists now: saved
  EXPECT_TRUE(pic.shows("Select Game to Edit."));
}

TEST(TavercfgNode, ANodeMadeByKeysRunsCallersToItsDoors) {
  e2e::scratchdir dir;
  {
    cfge2e::session s(dir);
    s.started();
    s.press("x");                                             // the banner
    s.press(k::enter);                                        // the default tavernix.prm it made
    send(s, {k::altc, "Node Zero BBS", k::enter, k::enter});  // names
    send(s, {k::enter, k::enter});                            // Com 1, Task 1
    send(s, {k::enter, k::enter, k::enter});                  // Opus 1.1x, Float, snoop on
    send(s, {k::altc, "0", k::enter, k::enter, k::enter, k::enter});  // times; help level
    send(s, {k::altc, "bbs", k::enter, k::enter, k::enter});          // System Files, made
    send(s, {k::altc, "bbs\\node.log", k::enter});
    send(s, {k::altc, "menus\\tavernix.gbs", k::enter, k::enter, k::enter});  // menus made
    send(s, {k::altc, "menus\\tavernix.bbs", k::enter, k::enter});            // and Prompt
    send(s, {k::altc, "node.gam", k::enter, "y"});
    cfge2e::picture pic = s.press(k::enter);  // a new games file: the editor
    EXPECT_TRUE(pic.shows("Return to BBS"));

    s.press(kIns);                                      // before Return to BBS
    editnewgame(s, "Arena", "A", 1, "30", 3, "arena");  // QBBS Dorinfo, Normal
    s.press(k::down);
    s.press(kIns);                                  // before Return to BBS again
    editnewgame(s, "Bank", "B", 2, "", 0, "bank");  // GAP Door.Sys, Twit

    pic = s.press(k::esc);  // out of the games editor
    EXPECT_TRUE(pic.shows("Blank Entry disables Debugging"));
    pic = s.press(k::enter);
    EXPECT_EQ(pic.text(12, 34, 12), "tavernix.prm");
    s.press(k::enter);  // saved
    s.type("y");
    s.finish(k::enter);  // and the menu files
    const std::string shown = s.lastpicture();
    EXPECT_NE(shown.find("Written menus\\tavernix.bbs - Text with OECC embedded commands\n"
                         "Written menus\\tavernix.gbs - Text with ANSI Graphics\n"
                         "Written menus\\tavernix.OEC - Text with OECC Codes - Uncompiled\n"),
              std::string::npos)
        << shown;
  }

  e2e::image prm(p::length);
  prm.i16(p::version, 2)
      .i16(p::bbstype, 1)
      .text(p::bbsname, 60, "Node Zero BBS")
      .text(p::sysopname, 60, "Check your Driver's Licence")
      .i16(p::comport, 0)
      .text(p::logfile, 60, "bbs\\node.log")
      .text(p::syspath, 60, "bbs\\")
      .text(p::ansifile, 60, "menus\\tavernix.gbs")
      .text(p::asciifile, 60, "menus\\tavernix.bbs")
      .text(p::gamefile, 60, "node.gam")
      .text(p::prompt, 60, "Your Selection ? ")
      .i16(p::helplevel, -1)
      .i16(p::task, 1)
      .i32(p::locked, 0)
      .i16(p::snoop, -1)
      .text(p::debugfile, 60, "")
      .i32(p::mintime, 0)
      .i16(p::reminder, 60)
      .i16(p::timeout, 120);
  EXPECT_EQ(e2e::readbytes(dir.file("tavernix.prm")), prm.bytes);
  const e2e::image arena = door("Arena", "A", 1, 30, 80, "arena\\");
  const e2e::image bank = door("Bank", "B", 2, 60, 16, "bank\\");
  EXPECT_EQ(e2e::readfile(dir.file("node.gam")),
            e2e::gamesfile({arena, bank, cfggames::wayback()}));
  EXPECT_EQ(e2e::filemode(dir.file("node.gam")) & 077, 0);  // it holds the door passwords
  // The directories it made are lower case, as a launcher script spells them.
  EXPECT_TRUE(e2e::exists(dir.file("menus/tavernix.OEC")));
  for (const char* made : {"arena", "bank", "bbs", "menus"})
    EXPECT_TRUE(std::filesystem::is_directory(dir.file(made))) << made;

  // The BBS leaves its caller; the door menu runs on the node.
  dir.write("bbs/lastus01.dat", e2e::opuscaller().bytes);
  e2e::runoptions o;
  o.cwd = dir.path();
  o.args = {"/Ptavernix.prm", "/SA"};
  o.faketime = kStart;
  const e2e::runresult once = e2e::run("tavernix", o);
  EXPECT_TRUE(e2e::endednormally(once)) << once.err;
  ASSERT_EQ(e2e::exitfiles(dir.path()), std::vector<std::string>{"txexit1.A"});
  const e2e::image a = e2e::exitrecord(dir.file("txexit1.A"));
  EXPECT_EQ(a.gettext(x::game, gm::length), arena.str());
  EXPECT_EQ(a.gettext(x::username, 10), "John Smith");
  EXPECT_EQ(e2e::readfile(dir.file("arena/DORINFO1.DEF")),
            "Node Zero BBS\r\nCheck\r\nyour Driver's Licence\r\nCOM1\r\n2400 BAUD,N,8,1\r\n0\r\n"
            "John\r\nSmith\r\nSpringfield\r\n0\r\n10000\r\n30\r\n");

  // A caller at the menu prompt over a socket: what arrived until the
  // prompt; then the selection is typed and the menu ends.
  o.args = {"/Ptavernix.prm"};
  o.ini = "[ports]\n0 = socket 3 raw\n";
  const auto call = [&](const std::string& selection) {
    e2e::socketcaller caller;
    o.caller = &caller;
    e2e::child menu("tavernix", o);
    caller.closechild();
    std::string got;
    EXPECT_TRUE(caller.receiveuntil("Your Selection ?", got)) << got;
    caller.send(selection + "\r");
    const e2e::runresult r = menu.wait();
    EXPECT_TRUE(e2e::endednormally(r)) << r.err;
    return got;
  };

  // The ASCII menu as a plain-text caller sees it: colours gone, the screen
  // cleared, two games to a line.
  std::string got = call("b");
  const std::string entries = "[A  ] " + field(30, "Arena") + "[B  ] " + field(30, "Bank") +
                              "\r\n[BYE] " + field(30, "Return to BBS") + "\r\n";
  EXPECT_NE(got.find("\x0c" + std::string(23, ' ') + "Welcome to the world of BBS games\r\n \r\n" +
                     entries),
            std::string::npos)
      << got;
  ASSERT_TRUE(e2e::exists(dir.file("txexit1.B")));
  EXPECT_EQ(e2e::exitrecord(dir.file("txexit1.B")).gettext(x::game, gm::length), bank.str());
  const std::string doorsys = e2e::readfile(dir.file("bank/DOOR.SYS"));
  EXPECT_EQ(doorsys.substr(0, 7), "COM1\r\n2");
  EXPECT_NE(doorsys.find("\r\nJohn Smith\r\nSpringfield\r\n"), std::string::npos) << doorsys;
  int lines = 0;
  for (std::size_t at = doorsys.find("\r\n"); at != std::string::npos;
       at = doorsys.find("\r\n", at + 2))
    ++lines;
  EXPECT_EQ(lines, 31);

  // An ANSI caller gets the ANSI menu as written, and leaves for the BBS.
  dir.write("bbs/lastus01.dat", e2e::opuscaller().i16(146, 0x20).bytes);
  got = call("bye");
  const std::string esc = "\x1b";
  const auto colour = [&](const char* c) { return esc + "[0;1;" + c + ";40m"; };
  EXPECT_NE(got.find(colour("30") + esc + "[H" + esc + "[2J" + esc + "[J" + colour("34") +
                     std::string(24, ' ') + "Welcome to the world of BBS games\r\n \r\n" +
                     colour("33") + "[" + colour("36") + "A  " + colour("33") + "] " +
                     colour("32") + field(30, "Arena")),
            std::string::npos)
      << got;
  EXPECT_TRUE(e2e::exists(dir.file("txexit1.BYE")));
}

}  // namespace
