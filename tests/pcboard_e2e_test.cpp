// The PCBoard doors through the real program: a one-shot hand-off on a node
// with a locked COM2 line under a frozen clock, the site passwords from the
// settings file, and the files checked against the layout tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e_support.h"

namespace {

namespace p = e2e::prm;
namespace g = e2e::gam;

const std::string kFixedTime = "2024-07-05 14:22:09";  // frozen: no fraction
// The two passwords differ so that a mix-up shows: OAKTREE is expected in USERS and in the
// PCBOARD.DAT of types 6 and 7, Birch as a line of the type 8 PCBOARD.DAT, in the same mixed case.
const std::string kIni = "[pcboard]\nsysop_password = OAKTREE\ndat_password = Birch\n";

// Packs each value as 16 bits, low byte first, dropping higher bits: 862 is 0x035E and gives the
// bytes 5E 03.
std::string words(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  }
  return s;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Blanks with (1-based position, bytes) rows laid over them.
std::string record(std::size_t length,
                   const std::vector<std::pair<std::size_t, std::string>>& rows) {
  // Positions count from 1, so {26, "LOCAL"} fills offsets 25 to 29. A row must fit inside the
  // length, or the record grows and the size comparison fails; later rows overwrite earlier ones.
  std::string r(length, ' ');
  for (const auto& x : rows) r.replace(x.first - 1, x.second.size(), x.second);
  return r;
}

// Splits at CR LF only and keeps empty lines, so the index of a line is its number in the file
// less one.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0, end;
  while ((end = text.find("\r\n", at)) != std::string::npos) {
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  // A last line without CR LF is marked rather than dropped, so that a missing terminator fails
  // the comparison.
  if (at < text.size()) out.push_back("<unterminated>" + text.substr(at));
  return out;
}

// One node in its own scratch directory. Call run first: drop and log read the files it leaves
// there.
struct pcbnode {
  e2e::scratchdir dir;
  e2e::image prm = e2e::nodeprm();

  // Door A of the given kind, its files in doors/.
  void run(int doortype) {
    // Ports count from 0, so 1 is COM2. The locked rate of 19200 is what the drop files are
    // expected to show.
    prm.i16(p::comport, 1).i32(p::locked, 19200).text(p::logfile, 60, "node.log");
    dir.write("node.prm", prm.bytes);
    dir.write("node.gam",
              e2e::gamesfile({e2e::door("A", "PCB door", doortype).text(g::path, 60, "doors/")}));
    dir.mkdir("doors");
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = {"/Pnode.prm", "/SA"};
    o.faketime = kFixedTime;
    o.ini = kIni;
    const e2e::runresult r = e2e::run("tavernix", o);
    EXPECT_TRUE(e2e::endednormally(r)) << r.err;
    EXPECT_TRUE(e2e::exists(dir.file("txexit1.A")));
    // The drop files carry passwords, so only the owner may read or write them.
    for (const char* f : {"PCBOARD.SYS", "PCBOARD.DAT", "USERS"})
      EXPECT_EQ(e2e::filemode(dir.file(std::string("doors/") + f)), 0600) << f;
  }
  std::string drop(const std::string& name) const {
    return e2e::readfile(dir.file("doors/" + name));
  }
  // The log lines without their time stamps.
  std::vector<std::string> log() const {
    std::vector<std::string> out;
    // A stamp such as "05 Jul 24 14:22:09" is 18 characters and a blank follows, hence 19. Shorter
    // lines, such as the empty one that opens a log, are left out.
    for (const std::string& l : lines(e2e::readfile(dir.file("node.log"))))
      if (l.size() > 19) out.push_back(l.substr(19));
    return out;
  }
};

// Written before the hand-off's own line, in the order of the files.
void expectwritten(const pcbnode& n, const std::string& version, const std::string& sysword) {
  const std::vector<std::string> log = n.log();
  // The lines are counted from the end, so fewer than four would index before the start. The
  // assertion leaves only this helper, not the calling test.
  ASSERT_GE(log.size(), 4u);
  // The caller passes the last word because version 14.0 logs "File" on this line alone, where the
  // others log "file".
  EXPECT_EQ(log[log.size() - 4], "Written doors/PCBOARD.SYS Version " + version + " " + sysword);
  EXPECT_EQ(log[log.size() - 3], "Written doors/PCBOARD.DAT Version " + version + " file");
  EXPECT_EQ(log[log.size() - 2], "Written doors/USERS Version " + version + " file");
  // Only the first two characters of the version appear here: "11.8a" gives "Sel: A [PCB11]",
  // which is 14 characters.
  EXPECT_EQ(log.back().substr(0, 14), "Sel: A [PCB" + version.substr(0, 2) + "]");
}

// The comma-separated data line shared by versions 11.8a and 12.1, which differ only in the tail.
// The last Z has no comma and runs straight into "end".
std::string datline(const std::string& tail) {
  return "Created by Tavernix,OAKTREE," + repeat("Z,", 18) + "USERS," + repeat("Z,", 13) + ".\\," +
         repeat("Z,", 7) + "COM2:,1920," + repeat("Z,", 49) + tail;
}

TEST(PcboardE2E, Version118) {
  pcbnode n;
  n.run(6);
  const std::string sys = n.drop("PCBOARD.SYS");
  ASSERT_EQ(sys.size(), 128u);
  // The field holds four characters, so 19200 is cut to 1920.
  EXPECT_EQ(sys.substr(10, 4), "1920");
  // 51429 as a 4-byte Microsoft binary float: 0xC8E5 with its top bit replaced by the sign gives
  // 48 E5 00, stored low byte first, then exponent 0x90. The explicit length is needed because the
  // bytes begin with a NUL.
  EXPECT_EQ(sys.substr(72, 4), std::string("\x00\xE5\x48\x90", 4));  // 51729 - 300 seconds
  EXPECT_EQ(sys.substr(80, 4), std::string("\x00\xE5\x48\x90", 4));
  EXPECT_EQ(sys.substr(84, 5), "14:22");
  EXPECT_EQ(n.drop("PCBOARD.DAT"),
            "*** PCBoard Version 11.8a data file ***\r\n" + datline("2,Zend") + "\r\n");
  const std::string users = n.drop("USERS");
  ASSERT_EQ(users.size(), 304u);
  // The file is two records of 152 bytes, and only the first is compared. The 16 words at position
  // 120 take 32 bytes and end just before position 152.
  EXPECT_EQ(users.substr(0, 152), record(152, {{1, "Sam Sysop"},
                                               {26, "LOCAL"},
                                               {50, "OAKTREE"},
                                               {62, "555-123-4567 "},
                                               {75, "555-123-4567 "},
                                               {88, "07-05-24"},
                                               {96, "01:22"},
                                               {101, "Y"},
                                               {102, "N"},
                                               {103, "123456789"},
                                               {112, "2"},
                                               {113, "Y"},
                                               {114, "240705"},
                                               {120, words({8192, 83, 24, 27, 29, 14, 62, 17, 61,
                                                            43, 15, 23, 16, 27, 113, 14})},
                                               {152, "0"}}));
  expectwritten(n, "11.8a", "file");
}

TEST(PcboardE2E, Version121) {
  pcbnode n;
  n.run(7);
  const std::string sys = n.drop("PCBOARD.SYS");
  ASSERT_EQ(sys.size(), 128u);
  EXPECT_EQ(sys.substr(10, 4), "1920");
  EXPECT_EQ(sys.substr(84, 5), "14:22");
  EXPECT_EQ(sys.substr(125, 3), " 0N");
  EXPECT_EQ(n.drop("PCBOARD.DAT"),
            "*** PCBoard Version 12.1 data file ***\r\n" + datline("2,Z,Z,Zend") + "\r\n");
  const std::string users = n.drop("USERS");
  ASSERT_EQ(users.size(), 512u);
  EXPECT_EQ(users.substr(0, 25), "Sam Sysop" + std::string(16, ' '));
  EXPECT_EQ(users.substr(119, 6), words({8192, 83, 25}));  // the local screen's 25 rows
  // The length 8 must be given, or the string would end at its first zero byte.
  EXPECT_EQ(users.substr(169, 8), std::string("\0\0\0\0\0\0\x1D\x88", 8));
  EXPECT_EQ(users.substr(177, 30), "USERS Created by TAVERNIX V1  ");
  expectwritten(n, "12.1", "file");
}

TEST(PcboardE2E, Version140) {
  pcbnode n;
  n.run(8);
  const std::string sys = n.drop("PCBOARD.SYS");
  ASSERT_EQ(sys.size(), 128u);
  // Here the rate has five characters and stands twice in a row, uncut.
  EXPECT_EQ(sys.substr(13, 10), "1920019200");
  EXPECT_EQ(sys.substr(52, 2), words({862}));  // 14 h 22 min
  EXPECT_EQ(sys.substr(56, 5), "14:22");
  EXPECT_EQ(sys[111], '\x01');  // task 1
  EXPECT_EQ(sys[125], '2');     // COM2
  const std::vector<std::string> dat = lines(n.drop("PCBOARD.DAT"));
  ASSERT_EQ(dat.size(), 150u);
  EXPECT_EQ(dat[1], "Sam Sysop");
  EXPECT_EQ(dat[2], "Birch");
  EXPECT_EQ(dat[23], "doors/HelpFile.TXT");
  EXPECT_EQ(dat[49], "doors/GTOPIC");
  EXPECT_EQ(dat[51], "COM2");
  EXPECT_EQ(dat[52], "19200");
  EXPECT_EQ(dat[53], "-1");
  EXPECT_EQ(dat[93], "Test Node BBS");
  const std::string users = n.drop("USERS");
  ASSERT_EQ(users.size(), 800u);
  EXPECT_EQ(users.substr(0, 61), record(61, {{1, "Sam Sysop"}, {26, "LOCAL"}, {50, "OAKTREE"}}));
  EXPECT_EQ(users.substr(87, 12), "24070501:22Y");
  // The second 400-byte record repeats the date and time of the first but ends in N instead of Y.
  EXPECT_EQ(users.substr(400 + 87, 12), "24070501:22N");
  expectwritten(n, "14.0", "File");
}

}  // namespace
