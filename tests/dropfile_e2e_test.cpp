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
std::string counted(const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; }

// The ExitInfo record of a remote ANSI caller at 2400 bit/s, security 100.
e2e::image exitinfo() {
  e2e::image r(480);
  r.i16(0, 2400)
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

struct node {
  e2e::scratchdir dir;

  explicit node(int doortype) {
    e2e::image prm = e2e::nodeprm();
    prm.i16(p::bbstype, 3).i16(p::task, 2).text(p::logfile, 60, "node.log");
    dir.write("node.prm", prm.bytes);
    dir.write("node.gam",
              e2e::gamesfile({e2e::door("A", "The door", doortype).text(g::path, 60, "DOORS\\")}));
    dir.write("exitinfo.bbs", exitinfo().bytes);
    dir.write("DORINFO1.DEF", "Some BBS\r\nSam\r\nSysop\r\nCOM2\r\n");
    dir.mkdir("doors");
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = {"/Pnode.prm", "/SA"};
    o.faketime = kNow;
    const e2e::runresult r = e2e::run("tavernix", o);
    EXPECT_TRUE(e2e::endednormally(r)) << r.err;
    EXPECT_TRUE(e2e::exists(dir.file("txexit2.A")));
  }
  std::string drop(const std::string& name) const { return e2e::readfile(dir.file("doors/" + name)); }
  std::string log() const { return e2e::readfile(dir.file("node.log")); }
};

void expectprivate(const std::string& path) { EXPECT_EQ(e2e::filemode(path) & 077, 0) << path; }

TEST(DropFileHandOff, Dorinfo) {
  node n(1);
  EXPECT_EQ(n.drop("DORINFO2.DEF"),
            "Test Node BBS\r\nSam\r\nSysop\r\nCOM2\r\n2400 BAUD,N,8,1\r\n0\r\nJOHN\r\nDOE\r\n"
            "SPRINGFIELD\r\n1\r\n100\r\n80\r\n");
  expectprivate(n.dir.file("doors/DORINFO2.DEF"));
  const std::string log = n.log();
  const auto opening = log.find("31 Dec 91 23:30:00 Opening DOORS\\DORINFO2.DEF\r\n");
  const auto written = log.find("31 Dec 91 23:30:00 Written DOORS\\DORINFO2.DEF File\r\n");
  EXPECT_NE(opening, std::string::npos) << log;
  EXPECT_NE(written, std::string::npos) << log;
  EXPECT_LT(opening, written);
  EXPECT_LT(written, log.find("Sel: A [QBBS ] [80]"));
  EXPECT_EQ(log.find("SECRET"), std::string::npos);
}

TEST(DropFileHandOff, Wildcat20) {
  node n(10);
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

}  // namespace
