/*
 * Exercises the rlogin handshake parser and window-size filter on byte strings in memory, with no
 * socket opened, and the settings parser on ini text. Handshake tests go through one helper that
 * passes a string's bytes with their length, so NULs inside it count as data. The filter test
 * feeds one stream in pieces of several sizes through state kept between calls. The settings tests
 * check the number of warnings as well as the parsed values.
 */
#include "platform/fossil/rlogin.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host/settings.h"

namespace {

using platform::rloginparse;

rloginparse parse(const std::string& in, platform::rloginfields& f, std::size_t& used,
                  std::string& why) {
  return platform::parserloginhandshake(reinterpret_cast<const uint8_t*>(in.data()), in.size(), f,
                                        used, why);
}

TEST(Rlogin, HandshakeFieldsAndWhatFollowsThem) {
  // The length is given because the literal holds NULs: 1 + 3 + 11 + 11 bytes of handshake, then 4
  // of keys, so used comes back as 26.
  const std::string in = std::string("\0pw\0[TST]Alice\0ansi/38400\0keys", 30);
  platform::rloginfields f;
  std::size_t used = 0;
  std::string why;
  ASSERT_EQ(parse(in, f, used, why), rloginparse::complete) << why;
  EXPECT_EQ(f.clientuser, "pw");
  EXPECT_EQ(f.serveruser, "[TST]Alice");
  EXPECT_EQ(f.terminal, "ansi/38400");
  EXPECT_EQ(in.substr(used), "keys");
  // Every shorter start is only incomplete, never malformed.
  for (std::size_t n = 0; n < used; ++n)
    EXPECT_EQ(parse(in.substr(0, n), f, used, why), rloginparse::incomplete) << n;
}

TEST(Rlogin, MalformedHandshakes) {
  // One byte over the limit and exactly on it: 129 bytes without a NUL are refused at once, while
  // 128 still wait for theirs.
  const std::string longfield(platform::kRloginFieldMost + 1, 'x');
  const std::string fit(platform::kRloginFieldMost, 'x');
  struct c {
    std::string in;
    rloginparse want;
  } cases[] = {
      {std::string("\0\0\0\0", 4),
       rloginparse::complete},  // every field empty: parsed, refused later
      {std::string("x\0a\0b\0", 6), rloginparse::malformed},
      {std::string(1, '\0') + longfield, rloginparse::malformed},
      {std::string(1, '\0') + fit + std::string(1, '\0') + longfield, rloginparse::malformed},
      {std::string(1, '\0') + fit + std::string(1, '\0') + fit + std::string(1, '\0') + fit +
           std::string(1, '\0'),
       rloginparse::complete},
      {std::string(1, '\0') + fit, rloginparse::incomplete},  // its NUL may still come
  };
  for (const c& k : cases) {
    platform::rloginfields f;
    std::size_t used = 0;
    std::string why;
    EXPECT_EQ(parse(k.in, f, used, why), k.want) << k.in.size();
    if (k.want == rloginparse::malformed) {
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST(Rlogin, WindowSizeMessagesLeaveTheDataAtAnySplit) {
  // Rows and columns come high byte first: 00h 19h is 25 and 00h 50h is 80.
  const std::string msg = std::string("\xFF\xFFss\x00\x19\x00\x50\x00\x00\x00\x00", 12);
  // Data around two messages, a lone 0FFh and a false start 0FFh 0FFh 's' 'x'.
  const std::string in = "ab" + msg + "c\xFF" + "d" + std::string("\xFF\xFFsx", 4) + msg + "e";
  // The literal is broken after \xFF because d is a hex digit and would be read as part of the
  // escape.
  const std::string want = std::string(
      "abc\xFF"
      "d\xFF\xFFsxe");
  // At 11 the first call ends nine bytes into the first message, so w must hold those until the
  // next brings the last three; 100 exceeds the 34 bytes and passes everything at once.
  for (std::size_t piece : {1u, 2u, 3u, 5u, 11u, 100u}) {
    platform::rloginwindow w;
    std::string data;
    for (std::size_t i = 0; i < in.size(); i += piece)
      platform::rloginfilter(w, reinterpret_cast<const uint8_t*>(in.data() + i),
                             std::min(piece, in.size() - i), data);
    EXPECT_EQ(data, want) << piece;
    EXPECT_EQ(w.rows, 25);
    EXPECT_EQ(w.cols, 80);
  }
}

TEST(Rlogin, PortLines) {
  const platform::sitesettings s = platform::parsesettings(
      "[ports]\n0 = rlogin socket 3\n1 = RLOGIN listen 127.0.0.1:5130 utf8\n2 = rlogin serial x\n"
      "3 = rlogin socket 3 raw\n4 = rlogin\n",
      "x.ini");
  EXPECT_EQ(s.port(0).kind, "socket");
  EXPECT_TRUE(s.port(0).rlogin);
  EXPECT_FALSE(s.port(0).telnet);
  EXPECT_EQ(s.port(1).kind, "listen");
  EXPECT_EQ(s.port(1).target, "127.0.0.1:5130");
  EXPECT_TRUE(s.port(1).rlogin && s.port(1).utf8);
  ASSERT_EQ(s.warnings.size(), 3u);  // serial, raw (rlogin is never telnet) and nothing
  EXPECT_EQ(s.ports.count(2) + s.ports.count(3) + s.ports.count(4), 0u);
}

TEST(Rlogin, CallersSettings) {
  // [callers] is opened again after [system TST], so minutes = 2000 is tried against the general
  // 90, not that system's 30.
  const platform::sitesettings s = platform::parsesettings(
      "[callers]\nsecurity = 20\nminutes = 90\nunknown_systems = allow\nsignup = approval\n"
      "database = /srv/bbs/callers.db\n[system TST]\nminutes = 30\n[callers]\nminutes = 2000\n"
      "signup = maybe\n",
      "x.ini");
  EXPECT_EQ(s.callers.security, 20);
  EXPECT_EQ(s.callers.minutes, 90);  // 2000 is more than a day: warned, kept
  EXPECT_TRUE(s.callers.allowunknown);
  EXPECT_EQ(s.callers.signup, "approval");
  EXPECT_EQ(s.callers.database, "/srv/bbs/callers.db");
  EXPECT_EQ(s.callers.systems.at("TST").minutes, 30);
  // -1 shows the system's section set no security of its own; the 20 from [callers] is not copied
  // in.
  EXPECT_EQ(s.callers.systems.at("TST").security, -1);
  EXPECT_EQ(s.warnings.size(), 2u);
}

}  // namespace
