// docs/launcher.sh with the real program: a caller on an inherited socket goes
// from the menu to a door and back, and leaves on "Return to BBS" or a fatal
// end; the door inherits the same connection.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e_support.h"

namespace {

namespace p = e2e::prm;

struct node {
  e2e::scratchdir dir;
  e2e::socketcaller caller;
  std::unique_ptr<e2e::child> launcher;

  node() {
    e2e::image prm = e2e::nodeprm();
    prm.i16(p::bbstype, 1).i16(p::comport, 0).text(p::prompt, 60, "Choose: ").i32(p::mintime, 0);
    dir.write("node1.prm", prm.bytes);
    dir.write("lastus01.dat", e2e::opuscaller().bytes);
    dir.write("menu.asc", "(A) Arena  (G) Goodbye\r\n");
    dir.write("node.gam", e2e::gamesfile({e2e::door("A", "Arena", 1), e2e::door("G", "Bye", 0)}));
    // The door talks to the caller on the connection it inherited.
    dir.write("doors/lord/lord",
              "#!/bin/sh\necho ran >> ../runs\nprintf 'In the Arena\\r\\n' >&3\n");
    ::chmod(dir.file("doors/lord/lord").c_str(), 0755);
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = {e2e::sourcedir() + "/docs/launcher.sh", "1"};
    o.env = {{"TAVERNIX", e2e::binary("tavernix")}, {"DOORS", dir.file("doors")}};
    o.ini = "[ports]\n0 = socket 3 raw\n";
    o.faketime = "@1991-12-31 23:30:00";
    o.caller = &caller;
    o.timeoutms = 20000;
    launcher = std::make_unique<e2e::child>("/bin/sh", o);
  }
  void until(const std::string& what) {
    std::string got;
    EXPECT_TRUE(caller.receiveuntil(what, got)) << "never received: " << what << "\ngot: " << got;
  }
  e2e::runresult finish() {
    const e2e::runresult r = launcher->wait();
    EXPECT_TRUE(e2e::endednormally(r)) << r.err;
    return r;
  }
};

TEST(Launcher, ComesBackToTheMenuAfterADoorAndLeavesOnReturnToBbs) {
  node n;
  n.until("Choose:");
  n.caller.send("a\r");
  n.until("In the Arena\r\n");
  n.until("Choose:");  // the menu again
  n.caller.send("g\r");
  n.finish();
  EXPECT_EQ(e2e::readfile(n.dir.file("doors/runs")), "ran\n");
  EXPECT_EQ(e2e::exitfiles(n.dir.path()), std::vector<std::string>{"txexit1.G"});
}

TEST(Launcher, LeavesOnAFatalEnd) {
  node n;
  n.until("Choose:");
  n.caller.hangup();
  const e2e::runresult r = n.finish();
  EXPECT_NE(r.err.find("launcher: caller dropped carrier"), std::string::npos) << r.err;
  EXPECT_FALSE(e2e::exists(n.dir.file("doors/runs")));
  EXPECT_EQ(e2e::exitfiles(n.dir.path()), std::vector<std::string>{"txexit1.$$2"});
}

}  // namespace
