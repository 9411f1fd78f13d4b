// The real program hands a RemoteAccess caller to doors of several drop-file
// kinds in one-shot mode; the drop files it leaves are compared byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e_support.h"

namespace {

namespace p = e2e::prm;
namespace g = e2e::gam;

// Frozen clock: the caller logged in at 23:00 with 120 minutes, the node keeps
// 10 back for the BBS, so 80 are left at 23:30.
const char kNow[] = "1991-12-31 23:30:00";

// Counted text: a length byte, then the characters.
std::string counted(const std::string& s) {
  // For example SECRET becomes a byte of value 6 and six letters. One byte holds the length, so s
  // must not exceed 255 characters.
  return std::string(1, static_cast<char>(s.size())) + s;
}

// The ExitInfo record of an ANSI caller at the given rate (2400 bit/s remote,
// 0 at the local keyboard), security 100.
e2e::image exitinfo(int rate) {
  // Bytes that are not set below stay zero. Each counted text starts with its length byte at the
  // offset given, so the name's first letter is at 242, not 241.
  e2e::image r(480);
  r.i16(0, static_cast<int16_t>(rate))
      .raw(241, counted("JOHN DOE"))
      .raw(277, counted("SPRINGFIELD"))
      .raw(303, counted("SECRET"))
      .raw(345, counted("21:15"))
      .raw(351, counted("12-30-91"))
      .raw(360, std::string(1, '\x08'))
      .i16(373, 100)
      .i16(375, 56)
      .i16(389, 24)
      .raw(426, counted("12-31-91"))
      .i16(435, 120)
      .raw(453, counted("23:00:00"));  // the time itself at 454, with its length byte
  return r;
}

// The constructor does the whole job: it lays out the node, runs tavernix to its end and checks
// the exit file. The methods then only read what that run left, so a test makes a node and
// compares.
struct node {
  e2e::scratchdir dir;

  // The BBS's DORINFO1.DEF names the port: "COM2" remote, "COM0" local.
  explicit node(int doortype, const std::string& port = "COM2") {
    // Task 2 is the node number and shows in the names of the files written, DORINFO2.DEF and
    // txexit2.A.
    e2e::image prm = e2e::nodeprm();
    prm.i16(p::bbstype, 3).i16(p::task, 2).text(p::logfile, 60, "node.log");
    dir.write("node.prm", prm.bytes);
    // The path is in DOS spelling, upper case with a backslash, while the directory made below is
    // doors. The program has to match the two, and its log repeats the path as configured.
    dir.write("node.gam",
              e2e::gamesfile({e2e::door("A", "The door", doortype).text(g::path, 60, "DOORS\\")}));
    // The rate must agree with the port in DORINFO1.DEF: COM0 is the local keyboard and goes with
    // 0, the other port with 2400.
    dir.write("exitinfo.bbs", exitinfo(port == "COM0" ? 0 : 2400).bytes);
    // This is the BBS's own file, in the node directory and numbered 1. The one written for the
    // door goes to doors and is numbered 2, so the two cannot be confused.
    dir.write("DORINFO1.DEF", "Some BBS\r\nSam\r\nSysop\r\n" + port + "\r\n");
    dir.mkdir("doors");
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = {"/Pnode.prm", "/SA"};
    o.faketime = kNow;
    const e2e::runresult r = e2e::run("tavernix", o);
    // Only the EXPECT forms can be used here: the ASSERT forms leave the function with a plain
    // return and do not compile in a constructor.
    EXPECT_TRUE(e2e::endednormally(r)) << r.err;
    EXPECT_TRUE(e2e::exists(dir.file("txexit2.A")));
  }
  std::string drop(const std::string& name) const {
    return e2e::readfile(dir.file("doors/" + name));
  }
  std::string log() const { return e2e::readfile(dir.file("node.log")); }
};

// The mask 077 keeps the bits of group and others: 0600 gives 0 and passes, 0640 gives 040 and
// fails. Several of these drop files hold the caller's password.
void expectprivate(const std::string& path) { EXPECT_EQ(e2e::filemode(path) & 077, 0) << path; }

TEST(DropFileHandOff, Dorinfo) {
  node n(1);
  // The caller's single name field is split over two lines here, JOHN and DOE. The last line is
  // the 80 minutes left.
  EXPECT_EQ(n.drop("DORINFO2.DEF"),
            "Test Node BBS\r\nSam\r\nSysop\r\nCOM2\r\n2400 BAUD,N,8,1\r\n0\r\nJOHN\r\nDOE\r\n"
            "SPRINGFIELD\r\n1\r\n100\r\n80\r\n");
  expectprivate(n.dir.file("doors/DORINFO2.DEF"));
  const std::string log = n.log();
  // The positions in the log give the order of events: the drop file is opened, then written, and
  // the selection is logged after that.
  const auto opening = log.find("31 Dec 91 23:30:00 Opening DOORS\\DORINFO2.DEF\r\n");
  const auto written = log.find("31 Dec 91 23:30:00 Written DOORS\\DORINFO2.DEF File\r\n");
  EXPECT_NE(opening, std::string::npos) << log;
  EXPECT_NE(written, std::string::npos) << log;
  EXPECT_LT(opening, written);
  EXPECT_LT(written, log.find("Sel: A [QBBS ] [80]"));
  // The password is in the caller's record and goes into some drop files, but it must not reach
  // the log.
  EXPECT_EQ(log.find("SECRET"), std::string::npos);
}

TEST(DropFileHandOff, Wildcat20) {
  node n(10);
  // The clock is frozen, so the times can be compared as fixed text. 01/01/92 00:30 lies one hour
  // after the frozen time, past both midnight and the end of the year.
  EXPECT_EQ(n.drop("CALLINFO.BBS"),
            "JOHN DOE\r\n0\r\nSPRINGFIELD\r\n200\r\n80\r\nCOLOR\r\nSECRET\r\n12\r\n10\r\n"
            "23:30\r\n23:30 12/31/91\r\nABCDEFGHIJ\r\n0\r\n100\r\n300\r\n500\r\n123-456-7890\r\n"
            "12/29/90 14:22\r\nNOVICE\r\nAll\r\n12/29/90\r\n30\r\n24\r\n13\r\n3\r\n200\r\n8\r\n"
            "REMOTE\r\nCOM2\r\n12/25/59\r\n2400\r\nNormal Connection\r\n01/01/92 00:30\r\n2\r\n"
            "3\r\n");
  expectprivate(n.dir.file("doors/CALLINFO.BBS"));
  EXPECT_NE(n.log().find("Written DOORS\\CALLINFO.BBS\r\n"), std::string::npos);
}

TEST(DropFileHandOff, DoorSys52) {
  node n(16);
  // The time left appears twice, as 4800 seconds and as 80 minutes. The port has a colon after it,
  // which the shorter DOOR.SYS of kind 2 below does not.
  EXPECT_EQ(n.drop("DOOR.SYS"),
            "COM2:\r\n2400\r\n8\r\n2\r\n2400\r\nN\r\nN\r\nY\r\nY\r\nJOHN DOE\r\nSPRINGFIELD\r\n"
            "123-456-7890\r\n123-456-7890\r\nSECRET\r\n10\r\n56\r\n12/29/90\r\n4800\r\n80\r\n"
            "GR\r\n23\r\nN\r\n1,2,3,4,5\r\n1\r\n12/31/99\r\n12\r\nN\r\n0\r\n0\r\n0\r\n500000\r\n"
            "12/25/59\r\nDOORS\\\r\nDOORS\\\r\nSam Sysop\r\nSam Sysop\r\n00:05\r\nN\r\nN\r\nN\r\n"
            "14\r\n10\r\n01/01/91\r\n23:30\r\n07:30\r\n6\r\n2\r\n433\r\n14326\r\n"
            "A regular caller\r\n4\r\n10283\r\n");
  expectprivate(n.dir.file("doors/DOOR.SYS"));
  EXPECT_NE(n.log().find("Written DOORS\\DOOR.SYS\r\n"), std::string::npos);
}

// The other kinds, each compared with the bytes its layout gives for this
// caller, at the local keyboard or on COM2 as the row says.
TEST(DropFileHandOff, OtherKinds) {
  // The report is the log text without its time stamp and line end. It is given per row because
  // the wording differs: USERINFO.TXT is logged with a small "written".
  struct row {
    int kind;
    const char* port;
    const char* file;
    std::string bytes;
    const char* report;
  };
  // The part that both CALLINFO.BBS rows share. They differ in the code after the name, 5 for the
  // local caller and 0 at 2400, and in the lines from LOCAL or REMOTE on.
  const std::string wildcat =
      "SPRINGFIELD                         \r\n20\r\n80\r\nCOLOR\r\nSECRET\r\n12\r\n100\r\n"
      "23:30\r\n23:30\r\nABCD\r\n0\r\n10\r\n300\r\n500\r\n123-456-7890\r\n12/29/90 14:22\r\n"
      "NOVICE\r\nN\r\n12/29/90\r\n30\r\n24\r\n13\r\n3\r\n2000\r\n8\r\n";
  // Times of day may be in seconds since midnight: 84600 in SFDOORS.DAT is 23 * 3600 + 30 * 60,
  // the frozen 23:30.
  const row rows[] = {
      {2, "COM0", "DOOR.SYS",
       "COM0\r\n0\r\n8\r\n2\r\nN\r\nY\r\nN\r\nY\r\nY\r\nJOHN DOE\r\nSPRINGFIELD\r\n"
       "123-456-7890\r\n123-456-7890\r\nSECRET\r\n10\r\n56\r\n12/29/90\r\n4800\r\n80\r\nGR\r\n"
       "23\r\nN\r\n1,2,3,4,5\r\n1\r\n12/31/99\r\n12\r\nN\r\n0\r\n0\r\n0\r\n500000\r\n",
       "Written DOORS\\DOOR.SYS"},
      {3, "COM0", "USERINFO.TXT", "JOHN DOE\r\nLOCAL\r\n8\r\n4800\r\nLOCAL\r\n",
       "written DOORS\\USERINFO.TXT"},
      {4, "COM0", "CHAIN.TXT",
       "12\r\nJOHN\r\nJOHN DOE\r\nJOHN\r\n27\r\nF\r\n358.00\r\n12/29/90\r\n80\r\n24\r\n90\r\n"
       "1\r\n0\r\n1\r\n0\r\n4800\r\nDOORS\\\r\nDOORS\\\r\n901229.LOG\r\nKB\r\n0\r\n"
       "Test Node BBS\r\nSam Sysop\r\n85200\r\n600\r\n0\r\n0\r\n220\r\n7\r\n8N1\r\n",
       "Written DOORS\\CHAIN.TXT"},
      {5, "COM0", "SFDOORS.DAT",
       "2\r\nJOHN DOE\r\nSECRET\r\nJOHN\r\n0\r\n0\r\n80\r\n84600\r\nDOORS\\\r\nTRUE\r\n40\r\n"
       "3\r\n35\r\n6\r\n84600\r\n0\r\nFALSE\r\nFALSE\r\nFALSE\r\n0\r\nFALSE\r\n1\r\n1\r\n2\r\n"
       "10\r\n0\r\n500000\r\n0\r\n120\r\n1240\r\n123-456-7890\r\nSPRINGFIELD\r\n",
       "Written DOORS\\SFDOORS.DAT"},
      {9, "COM0", "CALLINFO.BBS", "JOHN DOE\r\n5\r\n" + wildcat + "LOCAL\r\nCOM0\r\n12/25/59\r\n",
       "Written DOORS\\CALLINFO.BBS"},
      {13, "COM2", "CALLINFO.BBS", "JOHN DOE\r\n0\r\n" + wildcat + "REMOTE\r\nCOM2\r\n12/25/59\r\n",
       "Written DOORS\\CALLINFO.BBS"},
      {11, "COM2", "USERFILE", "JOHN DOE\r\n2400\r\n", "Written DOORS\\USERFILE"},
      {12, "COM0", "GTUSER.BBS", "256 JOHN DOE\x1A\r\n", "Written DOORS\\GTUSER.BBS"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.kind) + " " + r.port);
    // A new directory and a new run for each row, so a file left by one kind cannot pass for
    // another's; kinds 9 and 13 write the same name.
    node n(r.kind, r.port);
    EXPECT_EQ(n.drop(r.file), r.bytes);
    expectprivate(n.dir.file(std::string("doors/") + r.file));
    // The stamp in front comes from the frozen clock, so the match covers the log line from its
    // time to its line end.
    EXPECT_NE(n.log().find(std::string("31 Dec 91 23:30:00 ") + r.report + "\r\n"),
              std::string::npos)
        << n.log();
  }
}

}  // namespace
