// The session record (1592 bytes), written whole to the exit files.
#pragma once
#include "common/gamrecord.h"
#include "common/prmrecord.h"

constexpr std::size_t kDorparmLength = 1592;
constexpr std::size_t kDorparmPrmOffset = 202;
constexpr std::size_t kDorparmGameOffset = 766;

struct dorparmrecord {
  textfield<40> area{};
  textfield<80> banner{};
  int16_t oneshot = 0;
  textfield<80> prmfile{};
  prmrecord tavernix;  // 202..765
  gamrecord game;      // 766..1058
  textfield<60> menufile{};
  textfield<36> username{};
  textfield<36> firstname{};
  textfield<36> lastname{};
  textfield<36> location{};
  textfield<16> userpassword{};
  textfield<6> privname{};
  int16_t userhelp = 0;
  int16_t scrwidth = 0;
  int16_t scrlength = 0;
  int16_t privlevel = 0;
  int16_t formfeed = 0;
  int16_t calls = 0;
  textfield<5> lasttime{};
  textfield<10> lastdate{};
  int16_t timeused = 0;
  int16_t tabs = 0;
  int16_t ansi = 0;
  int16_t tty = 0;
  int16_t avatar = 0;
  int32_t uploaded = 0;
  int32_t downloaded = 0;
  int32_t userbaud = 0;
  int16_t timeleft = 0;
  textfield<8> graphics{};
  int32_t netmail = 0;
  int32_t posted = 0;
  int32_t lastread = 0;
  textfield<10> dataphone{};
  textfield<10> voicephone{};
  textfield<36> sysopfirst{};
  textfield<36> sysoplast{};
  int16_t localrows = 0;
  int16_t localcols = 0;
  int16_t desqview = 0;
  textfield<10> dvversion{};
  int16_t overwrite = 0;
  textfield<10> selection{};
  int16_t fatalcode = 0;
  textfield<60> fatalmsg{};
  int32_t doorbaud = 0;
  textfield<1> parity{};
  int16_t databits = 0;
  int16_t stopbits = 0;
  int16_t statusrow = 0;
  int16_t debug = 0;
  int32_t syscalls = 0;
  textfield<35> lastcaller{};
  int16_t localcaller = 0;

  void load(const uint8_t* p);
  void store(uint8_t* p) const;
  // The image written to exit files and the debug copy: both password fields blank.
  void storeforexit(uint8_t* p) const;
};
