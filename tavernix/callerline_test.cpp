/*
 * Runs the line layer over one end of a socket pair while the test plays the caller on the other
 * end. Short checks call it directly; the long sends run on the fixture's worker thread, so that
 * the test can stay silent, read late or hang up meanwhile. The worker must be joined with finish
 * before its result or the port is looked at again.
 */
#include "tavernix/callerline.h"

#include <time.h>

#include <gtest/gtest.h>

#include <string>

#include "tavernix/caller_testkit.h"

namespace {

// Rates that are not listed (600, 57600, 0) share the byte of 19200, an unknown parity counts as
// none, and stop counts other than 2 as one.
TEST(LineParameters, ByteFromRateParityStopAndDataBits) {
  struct row {
    int32_t rate;
    char parity;
    int stop, data;
    uint8_t want;
  } rows[] = {
      {300, 'N', 1, 8, 0x43},   {1200, 'N', 1, 8, 0x83},  {1275, 'N', 1, 8, 0x83},
      {2400, 'N', 1, 8, 0xA3},  {4800, 'N', 1, 8, 0xC3},  {9600, 'N', 1, 8, 0xE3},
      {19200, 'N', 1, 8, 0x03}, {38400, 'N', 1, 8, 0x23}, {600, 'N', 1, 8, 0x03},
      {57600, 'N', 1, 8, 0x03}, {0, 'N', 1, 8, 0x03},     {2400, 'E', 1, 8, 0xBB},
      {2400, 'e', 1, 8, 0xBB},  {2400, 'O', 1, 7, 0xAA},  {2400, 'o', 2, 7, 0xAE},
      {2400, 'M', 1, 8, 0xA3},  {2400, '\0', 1, 8, 0xA3}, {2400, 'N', 3, 8, 0xA3},
      {2400, 'N', 1, 5, 0xA0},  {2400, 'N', 1, 6, 0xA1},  {2400, 'N', 1, 9, 0xA0},
      {2400, 'N', 2, 0, 0xA4},
  };
  for (const row& r : rows)
    EXPECT_EQ(lineparameters(r.rate, r.parity, r.stop, r.data), r.want)
        << r.rate << ' ' << r.parity << ' ' << r.stop << ' ' << r.data;
}

class FossilLayer : public callertest::callerfixture {
 protected:
  // CPU time of the whole process: sleeping threads add next to nothing, a spinning one about a
  // second per second.
  static double cpuseconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
  }
};

TEST_F(FossilLayer, InitialiseWritesItsAreaAndDebugLines) {
  // The fixture's setup already initialised the port; let it go so that the logged run starts
  // afresh.
  deinitfossil();
  debugon();
  dorparm.doorbaud = 2400;
  EXPECT_EQ(initfossil(), 5);
  EXPECT_EQ(fieldrtrim(dorparm.area), "Initialize Fossil");
  deinitfossil();
  dorparm.tavernix.locked = 19200;
  dorparm.doorbaud = 19200;
  EXPECT_EQ(initfossil(), 5);
  deinitfossil();
  platform::setsettingsfortest(platform::parsesettings("[ports]\n0 = socket 987\n", "t"));
  EXPECT_EQ(initfossil(), 0);  // nothing open there: no driver
  // Two spaces stand before each rate: one from the message, one from numtext.
  EXPECT_EQ(debugtext(),
            "    Checking/Init Fossil!\r\n    Setting Xon/Xoff\r\n"
            "    Setting fossil to  2400 baud!\r\n"
            "    Checking/Init Fossil!\r\n    Setting CTS/RTS\r\n"
            "    Setting fossil to  19200 baud!\r\n"
            "    Checking/Init Fossil!\r\n    Fossil missing idiot!\r\n");
}

TEST_F(FossilLayer, LocalSessionMakesNoTraffic) {
  dorparm.tavernix.comport = platform::kFossilLocalPort;
  send("typed");
  EXPECT_EQ(carrierok(), -1);
  EXPECT_EQ(fieldrtrim(dorparm.area), "Carrier Check");
  EXPECT_EQ(modemreceive(), "");
  EXPECT_EQ(fieldrtrim(dorparm.area), "Receiving from Modem");
  EXPECT_EQ(modemsend("hello"), -1);
  EXPECT_EQ(fieldrtrim(dorparm.area), "Sending to Modem");
  EXPECT_EQ(outputempty(), -1);
  EXPECT_EQ(receive(100), "");
  // Port 0 still holds what the caller typed: nothing was taken from it.
  dorparm.tavernix.comport = 0;
  EXPECT_EQ(modemreceive(), "t");
}

TEST_F(FossilLayer, ReceiveTakesOneCharacterAfterTheStatusSaysOneWaits) {
  EXPECT_EQ(modemreceive(), "");
  // The length keeps the zero byte, which a plain literal would drop.
  send(std::string("a\0", 2));
  std::string got;
  for (int i = 0; i < 100 && got.size() < 2; ++i) {
    got += modemreceive();
    if (got.size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(got, std::string("a\0", 2));
  EXPECT_EQ(modemreceive(), "");
}

// A caller who types ahead but does not read: the sender waits for room and
// offers the rest again, without spinning, and loses nothing.
TEST_F(FossilLayer, SendOffersTheRestOfAPartBlockAgainWithoutSpinning) {
  std::string block(300000, '\0');
  // A period of 253 does not divide round buffer sizes: losing 4096 bytes would shift the pattern
  // by 48 and show.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i % 253);
  send("typed ahead");
  int16_t rc = 0;
  start([&] { rc = modemsend(block); });
  // Time to fill the buffers, so that the next second measures just the waiting.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const double cpu0 = cpuseconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const double used = cpuseconds() - cpu0;
  EXPECT_FALSE(done) << "the kernel took 300 kB with nobody reading";
  EXPECT_LT(used, 0.25) << "the sender spun while it waited for room";
  // Reading makes the room the sender waits for, so it comes before finish, which would otherwise
  // time out.
  const std::string got = receive(500);
  finish();
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(got.size(), block.size());
  EXPECT_TRUE(got == block);
  EXPECT_EQ(modemreceive(), "t");  // the typed-ahead input is still there
}

TEST_F(FossilLayer, SendToACallerWhoHangsUpMidBlockReturnsAndCarrierIsGone) {
  const std::string block(300000, 'x');
  start([&] { modemsend(block); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  hangup();
  finish(5000);
  // Asked after the worker has ended: modemsend returns -1 either way, so the loss shows in the
  // carrier.
  EXPECT_EQ(carrierok(), 0);
}

}  // namespace
