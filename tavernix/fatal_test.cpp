/*
 * Runs closefossil with output still to be delivered and checks both endings: the caller gets
 * every byte and no fatal code is set, or the line drops midway and fatal error 2 is recorded with
 * its exit file.
 */
#include "tavernix/fatal.h"

#include <gtest/gtest.h>

#include <string>

#include "tavernix/caller_testkit.h"

namespace {

using FinalDrain = callertest::callerfixture;

TEST_F(FinalDrain, CloseDrainsTheOutputAndEnds) {
  debugon();
  start([&] {
    modemsend(std::string(200000, 'y'));
    closefossil();
  });
  const std::string got = receive(500);
  finish();
  EXPECT_TRUE(ended);
  EXPECT_EQ(got, std::string(200000, 'y'));
  EXPECT_EQ(debugtext(), "    Waiting for buffer to empty\r\n    De-init Fossil.. Exiting \r\n");
  EXPECT_EQ(dorparm.fatalcode, 0);
}

TEST_F(FinalDrain, CarrierLostWhileCloseDrainsIsFatalTwo) {
  debugon();
  start([&] {
    modemsend(std::string(300000, 'z'));
    closefossil();
  });
  // Nothing is received in this test, and the pause gives the session time to begin sending before
  // the line drops.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  hangup();
  finish(5000);
  EXPECT_TRUE(ended);
  EXPECT_EQ(dorparm.fatalcode, 2);
  EXPECT_EQ(fieldtrim(dorparm.fatalmsg), "Carrier lost");
  EXPECT_NE(debugtext().find("    No carrier detected.. Shame!\r\n"), std::string::npos);
  EXPECT_TRUE(callertest::hostexists(scratch / "txexit1.$$2"));
}

}  // namespace
