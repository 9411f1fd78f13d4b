// tavercfg --export and --import as a script runs them: the demo node's files
// come back byte for byte, a node made from text alone serves a caller, and a
// bad text writes nothing (no file, no work file, an old file untouched).
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/cfgscreen_testkit.h"
#include "tests/e2e_support.h"

namespace {

// Runs the program to its end with dir as its working directory, so the tests name files relative
// to it, and hands back exit status, standard output and standard error unjudged. No terminal is
// set up here. The one test that needs the keyboard editor drives it through cfge2e::session
// instead.
e2e::runresult tavercfg(const e2e::scratchdir& dir, std::vector<std::string> args) {
  e2e::runoptions o;
  o.cwd = dir.path();
  o.args = std::move(args);
  return e2e::run("tavercfg", o);
}

TEST(ConfigTextCommand, DemoNodeComesBackByteForByte) {
  e2e::scratchdir dir;
  e2e::runoptions make;
  make.cwd = dir.path();
  make.args = {dir.path()};
  ASSERT_TRUE(e2e::endednormally(e2e::run("mkdemo", make)));

  // The order matters to the check after the loop: node.txt is overwritten on each pass and ends
  // up holding the export of demo.gam.
  for (const char* file : {"demo.prm", "demo.gam"}) {
    SCOPED_TRACE(file);
    const e2e::runresult out = tavercfg(dir, {"--export", file});
    ASSERT_TRUE(e2e::endednormally(out)) << out.err;
    dir.write("node.txt", out.out);
    // Adding 5 skips "demo.", so "demo.prm" gives "copy.prm" and the copy keeps the extension of
    // its source.
    const std::string copy = std::string("copy.") + (file + 5);
    const e2e::runresult in = tavercfg(dir, {"--import", "node.txt", copy});
    ASSERT_TRUE(e2e::endednormally(in)) << in.err;
    EXPECT_EQ(e2e::readbytes(dir.file(copy)), e2e::readbytes(dir.file(file))) << out.out;
    // Over the file itself: replaced by the same bytes.
    const std::vector<uint8_t> before = e2e::readbytes(dir.file(file));
    // The bytes are read before this import because it replaces the very file they are compared
    // with.
    ASSERT_TRUE(e2e::endednormally(tavercfg(dir, {"--import", "node.txt", file})));
    EXPECT_EQ(e2e::readbytes(dir.file(file)), before);
  }
  // The export puts the door type's name after a semicolon. The import above took the same line
  // back, so such a trailing comment does not disturb the value.
  EXPECT_NE(e2e::readfile(dir.file("node.txt")).find("doortype = 16  ; Generic Door.Sys\n"),
            std::string::npos);
}

TEST(ConfigTextCommand, NodeMadeByKeysComesBackByteForByte) {
  e2e::scratchdir dir;
  {
    // The inner block closes the terminal and removes the session's picture directory before the
    // export runs. The program itself has already ended in finishsave().
    cfge2e::session s(dir);
    // Waits until the program asks for its first key. The later calls count keys from there, and
    // each returns only when its key has been read.
    s.started();
    s.press("x");  // no parameter file: the default one is made
    s.press(cfge2e::keys::enter);
    s.press(cfge2e::keys::altc);
    // Sent as eight separate keys, each waited for, so a failure names the number of the key that
    // was not read.
    s.type("Keys BBS");
    s.press(cfge2e::keys::enter);  // on to the sysop's name
    s.press(cfge2e::keys::ctrlenter);
    s.finishsave(cfge2e::keys::enter);  // saved as tavernix.prm, no menu files
  }
  const e2e::runresult out = tavercfg(dir, {"--export", "tavernix.prm"});
  ASSERT_TRUE(e2e::endednormally(out)) << out.err;
  // The newlines at both ends make this match a whole line, padding before the equals sign
  // included.
  EXPECT_NE(out.out.find("\nbbsname   = Keys BBS\n"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find("\ndebugfile =\n"), std::string::npos) << out.out;  // never assigned
  dir.write("node.txt", out.out);
  ASSERT_TRUE(e2e::endednormally(tavercfg(dir, {"--import", "node.txt", "copy.prm"})));
  // Covers the fields the editor left alone as well: whatever the saved record holds there, the
  // text has to lead back to it.
  EXPECT_EQ(e2e::readbytes(dir.file("copy.prm")), e2e::readbytes(dir.file("tavernix.prm")));
}

TEST(ConfigTextCommand, NodeMadeFromTextServesACaller) {
  e2e::scratchdir dir;
  // The directory must exist before the call, since the door's path points here and the drop file
  // is looked for in it.
  dir.mkdir("chess");
  dir.write("node.txt",
            "[prm]\n"
            "bbstype = 0\n"
            "comport = 255\n"
            "logfile = node.log\n"
            "ansifile = menu.ans\n"
            "asciifile = menu.asc\n"
            "gamefile = node.gam\n");
  dir.write("doors.txt",
            "[door]\nname = Chess\noption = C\npath = chess\\\ndoortype = 1\n"
            "[door]\nname = Goodbye\noption = G\ndoortype = 0\n");
  dir.write("menu.asc", "C) Chess\r\n");
  ASSERT_TRUE(e2e::endednormally(tavercfg(dir, {"--import", "node.txt", "node.prm"})));
  ASSERT_TRUE(e2e::endednormally(tavercfg(dir, {"--import", "doors.txt", "node.gam"})));
  // Two [door] sections, two records: a games file is its records end to end, with nothing before
  // or after them.
  EXPECT_EQ(e2e::readbytes(dir.file("node.gam")).size(), 2u * e2e::gam::length);

  e2e::runoptions o;
  o.cwd = dir.path();
  // /SC makes the selection on the command line, so no key is typed. The letter comes back as the
  // extension of the exit file and in the log's "Sel: C".
  o.args = {"/Pnode.prm", "/SC"};
  o.ini = "[ports]\n";
  const e2e::runresult r = e2e::run("tavernix", o);
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  EXPECT_TRUE(e2e::exists(dir.file("txexit1.C"))) << r.out;
  EXPECT_TRUE(e2e::exists(dir.file("chess/DORINFO1.DEF"))) << r.out;
  EXPECT_NE(e2e::readfile(dir.file("node.log")).find("Sel: C"), std::string::npos);
}

// A games file holds door passwords: a new one is the owner's only, and
// one the sysop has opened to others stays so.
TEST(ConfigTextCommand, ImportMakesANewGamesFilePrivateAndKeepsAnOldOnesMode) {
  e2e::scratchdir dir;
  dir.write("doors.txt", "[door]\nname = Chess\noption = C\npassword = Rook\n");
  ASSERT_TRUE(e2e::endednormally(tavercfg(dir, {"--import", "doors.txt", "node.gam"})));
  EXPECT_EQ(e2e::filemode(dir.file("node.gam")), 0600);
  ::chmod(dir.file("node.gam").c_str(), 0644);
  // The same one-door text again, now over an existing file. The size check below shows that the
  // old record is replaced and not added to.
  ASSERT_TRUE(e2e::endednormally(tavercfg(dir, {"--import", "doors.txt", "node.gam"})));
  EXPECT_EQ(e2e::filemode(dir.file("node.gam")), 0644);
  EXPECT_EQ(e2e::readbytes(dir.file("node.gam")).size(), e2e::gam::length);
}

TEST(ConfigTextCommand, BadTextWritesNothingAndNamesTheLine) {
  struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"[prm]\ntask = 1\nmintime = ten\n", "line 3: mintime: \"ten\" is not a whole number"},
      {"[prm]\nbbsname = 1234567890123456789012345678901234567890123456789012345678901\n",
       "line 2: bbsname: 61 characters do not fit in 60"},
      {"[prm]\n\nnodes = 4\n", "line 3: unknown key nodes in [prm]"},
      {"; x\n[node]\n", "line 2: unknown section [node]"},
      {"[prm]\nbbsname = \"\\\n", "line 2: bbsname: the quote is not closed"},
      {"[prm]\nbbstype = 9\n", "line 2: bbstype: 9 is none of the values allowed: 0..8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A new directory for each case, so the listing compared at the end holds nothing from an
    // earlier one.
    e2e::scratchdir dir;
    dir.write("bad.txt", c.text);
    // As long as a real record but filled with one letter, so any byte written to it would show.
    const std::string old = dir.write("old.prm", std::string(e2e::prm::length, 'o'));
    // Taken once, before both targets are tried. A new.prm or a work file left by either run would
    // make the listings differ.
    const std::vector<std::string> before = e2e::listdir(dir.path());
    for (const char* target : {"new.prm", "old.prm"}) {
      const e2e::runresult r = tavercfg(dir, {"--import", "bad.txt", target});
      // Checking exited as well as status tells an orderly refusal from a death by signal.
      EXPECT_TRUE(r.exited && r.status == 1) << r.status << r.err;
      EXPECT_NE(r.err.find(std::string("bad.txt: ") + c.message), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(std::string(target) + " not written"), std::string::npos) << r.err;
    }
    EXPECT_EQ(e2e::listdir(dir.path()), before);
    EXPECT_EQ(e2e::readfile(old), std::string(e2e::prm::length, 'o'));
  }
}

TEST(ConfigTextCommand, UnusableFilesAndArgumentsFail) {
  e2e::scratchdir dir;
  dir.write("short.prm", "abc");
  // Status 2 is for a wrong command line, 1 for files that cannot be used. In the fourth case both
  // text and target directory are bad, and the text's fault is the one expected.
  struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"--export", "missing.prm"}, 1, "tavercfg: missing.prm: no such file"},
      {{"--export", "short.prm"}, 1, "short.prm: a parameter file is one record of 564 bytes"},
      {{"--import", "missing.txt", "x.prm"}, 1, "tavercfg: missing.txt: no such file"},
      {{"--import", "short.prm", "nodir/x.gam"}, 1, "line 1: a line is key = value"},
      {{"--export"}, 2, "usage: tavercfg --export FILE"},
      {{"--import", "a"}, 2, "usage:"},
  };
  for (const auto& c : cases) {
    const e2e::runresult r = tavercfg(dir, c.args);
    EXPECT_TRUE(r.exited && r.status == c.status) << c.args[0] << " " << r.status;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // A script that redirects an export gets an empty file on failure, never half a text; the
    // reason goes to standard error.
    EXPECT_EQ(r.out, "");
  }
  // A directory that does not exist: the reason, not a crash.
  dir.write("empty.txt", "");
  // An empty text has no line to complain about, so this run gets as far as the missing directory.
  const e2e::runresult r = tavercfg(dir, {"--import", "empty.txt", "nodir/x.gam"});
  EXPECT_TRUE(r.exited && r.status == 1) << r.status;
  EXPECT_NE(r.err.find("nodir: No such file or directory"), std::string::npos) << r.err;
}

TEST(ConfigTextCommand, OnlyARegularFileOfTextSizeIsRead) {
  e2e::scratchdir dir;
  // The text starts as a valid games file, so only its size can be the reason for refusing it.
  const std::string big = dir.write("big.txt", "[door]\n");
  // 64 << 20 is 67108864 bytes, the limit itself; the one byte more is the smallest size that is
  // refused.
  ASSERT_EQ(truncate(big.c_str(), (64L << 20) + 1), 0);  // sparse: no disk taken
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);  // no writer: would block
  dir.mkdir("folder");
  const std::vector<std::string> before = e2e::listdir(dir.path());
  struct {
    std::string file;
    const char* message;
  } cases[] = {
      {"/dev/zero", "tavercfg: /dev/zero: not a regular file"},
      {"fifo", "tavercfg: fifo: not a regular file"},
      {"folder", "tavercfg: folder: not a regular file"},
      {"big.txt", "tavercfg: big.txt: larger than 64 MiB"},
  };
  for (const auto& c : cases) {
    // Both commands read a file the caller names, so each file is tried as the text to import and
    // as the record file to export.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--import", c.file, "node.gam"},
          std::vector<std::string>{"--export", c.file}}) {
      SCOPED_TRACE(args[0] + " " + c.file);
      const e2e::runresult r = tavercfg(dir, args);
      EXPECT_TRUE(r.exited && r.status == 1) << r.status;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "");
    }
  }
  EXPECT_EQ(e2e::listdir(dir.path()), before);
}

// The menu files the editor's closing question writes, for the doors now in
// the games file the parameter file names.
TEST(ConfigTextCommand, MenusAreWrittenForTheImportedDoors) {
  e2e::scratchdir dir;
  dir.write("node.txt",
            "[prm]\nbbstype = 3\nasciifile = menu.asc\nansifile = menu.ans\n"
            "gamefile = node.gam\n");
  dir.write("doors.txt", "[door]\nname = Arena\noption = A\n[door]\nname = Bank\noption = B\n");
  ASSERT_TRUE(e2e::endednormally(tavercfg(dir, {"--import", "node.txt", "node.prm"})));
  // Old contents, to show that the menu is replaced as a whole; the exact comparison below would
  // catch any remains.
  dir.write("menu.asc", "old doors");

  // The target is spelled NODE.GAM while the parameter file says node.gam. The two count as the
  // same file, and the file on disk gets the spelling of the command line.
  const e2e::runresult r =
      tavercfg(dir, {"--import", "doors.txt", "NODE.GAM", "--menus", "node.prm"});
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  EXPECT_EQ(r.out,
            "Written menu.asc - Text with Plain ASCII File\n"
            "Written menu.ans - Text with ANSI Graphics\n"
            "Written menu.OEC - Text with OECC Codes - Uncompiled\n");
  // One menu cell: the option, then the name padded with blanks to 30 characters. "Arena" gets 25
  // blanks, so the next cell starts in a fixed column.
  const auto entry = [](const char* option, std::string name) {
    name.resize(30, ' ');
    return std::string("[") + option + "  ] " + name;
  };
  // Both doors stand on one row, which ends only after the second cell.
  EXPECT_EQ(e2e::readfile(dir.file("menu.asc")),
            std::string(20, ' ') + "Welcome to the world of BBS games\r\n \r\n" +
                entry("A", "Arena") + entry("B", "Bank") + "\r\n\r\n");
  EXPECT_NE(e2e::readfile(dir.file("menu.ans")).find("\x1b[0;1;32;40mBank"), std::string::npos);
  EXPECT_EQ(e2e::readbytes(dir.file("NODE.GAM")).size(), 2u * e2e::gam::length);

  // A parameter file given itself: its own games file, made empty when missing.
  const e2e::runresult self =
      tavercfg(dir, {"--import", "node.txt", "node.prm", "--menus", "node.prm"});
  EXPECT_TRUE(e2e::endednormally(self)) << self.err;
  EXPECT_NE(self.out.find("Written menu.OEC"), std::string::npos) << self.out;
  // Bank is still listed, so the games file was found under its other spelling and not taken as
  // missing, which would have left a menu without doors.
  EXPECT_NE(e2e::readfile(dir.file("menu.asc")).find("Bank"), std::string::npos);
}

TEST(ConfigTextCommand, MenusForAnotherGamesFileWriteNothing) {
  e2e::scratchdir dir;
  dir.write("node.txt", "[prm]\nasciifile = menu.asc\ngamefile = other.gam\n");
  dir.write("doors.txt", "[door]\nname = Arena\n");
  ASSERT_TRUE(e2e::endednormally(tavercfg(dir, {"--import", "node.txt", "node.prm"})));
  // Made before the listing is taken, so it belongs to the expected state.
  dir.write("empty.prm", "");
  const std::vector<std::string> before = e2e::listdir(dir.path());
  // In each case the text itself is good and only the file after --menus is wrong. node.gam does
  // not exist in the fourth case, so it is refused without any contents to read.
  struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--import", "doors.txt", "node.gam", "--menus", "node.prm"},
       "node.prm names the games file other.gam, not node.gam; node.gam not written"},
      {{"--import", "doors.txt", "node.gam", "--menus", "missing.prm"}, "missing.prm: not found"},
      {{"--import", "doors.txt", "node.gam", "--menus", "empty.prm"}, "empty.prm: an empty file"},
      {{"--import", "doors.txt", "node.gam", "--menus", "node.gam"}, "a games file"},
      {{"--import", "node.txt", "copy.prm", "--menus", "node.prm"}, "names that file itself"},
  };
  for (const auto& c : cases) {
    // Index 4 is the file after --menus, which tells most of the cases apart.
    SCOPED_TRACE(c.args[4]);
    const e2e::runresult r = tavercfg(dir, c.args);
    EXPECT_TRUE(r.exited && r.status == 1) << r.status;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // One check for all the runs: no node.gam, copy.prm or menu.asc has appeared, so --menus is
  // checked before the import writes its target.
  EXPECT_EQ(e2e::listdir(dir.path()), before);
}

}  // namespace
