#include "platform/fossil/telnet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::telnetinput;
using platform::telnetstate;

const char IAC = '\xFF', DONT = '\xFE', DO = '\xFD', WONT = '\xFC', WILL = '\xFB', SB = '\xFA',
           SE = '\xF0';

struct feedresult {
  std::string data, reply;
};

// Feed the bytes in pieces of the given size (1 = every byte its own read).
feedresult feed(telnetstate& t, const std::string& in, std::size_t piece) {
  feedresult r;
  for (std::size_t i = 0; i < in.size(); i += piece) {
    const std::size_t n = std::min(piece, in.size() - i);
    telnetinput(t, reinterpret_cast<const uint8_t*>(in.data() + i), n, r.data, r.reply);
  }
  return r;
}

TEST(Telnet, StripsCommandsAndSubnegotiationAtAnySplit) {
  // Data mixed with a NOP, a sub-negotiation holding IAC IAC and SE-like
  // bytes, IAC IAC as data, CR NUL and CR LF.
  const std::string in = std::string("ab") + IAC + '\xF1' + "c" + IAC + SB + '\x18' + '\x00' +
                         "xterm" + IAC + IAC + SE + IAC + SE + "d" + IAC + IAC + "e\r" + '\0' +
                         "f\r\ng\rh";
  const std::string want = std::string("abcd") + '\xFF' + "e\rf\rg\rh";
  for (std::size_t piece : {1u, 2u, 3u, 5u, 7u, 100u}) {
    telnetstate t;
    feedresult r = feed(t, in, piece);
    EXPECT_EQ(r.data, want) << "piece " << piece;
    EXPECT_EQ(r.reply, "") << "piece " << piece;
  }
}

TEST(Telnet, AnswersNegotiationOnceAndSensibly) {
  struct row {
    std::string in, reply;
  } rows[] = {
      {std::string() + IAC + DO + '\x01', std::string() + IAC + WILL + '\x01'},    // echo: yes
      {std::string() + IAC + DO + '\x03', std::string() + IAC + WILL + '\x03'},    // SGA: yes
      {std::string() + IAC + DO + '\x18', std::string() + IAC + WONT + '\x18'},    // TTYPE: no
      {std::string() + IAC + WILL + '\x1F', std::string() + IAC + DONT + '\x1F'},  // NAWS: no
      {std::string() + IAC + WILL + '\x01', std::string() + IAC + DONT + '\x01'},  // we echo
      {std::string() + IAC + WILL + '\x00', std::string() + IAC + DO + '\x00'},    // binary in
      {std::string() + IAC + DONT + '\x01', ""},  // already off: nothing to say
      {std::string() + IAC + WONT + '\x00', ""},
  };
  for (const row& r : rows) {
    telnetstate t;
    EXPECT_EQ(feed(t, r.in, 1).reply, r.reply);
    // The same request again changes nothing and gets no second answer, so
    // two ends never loop; a refused one is refused again.
    const std::string again = feed(t, r.in, 1).reply;
    if (r.reply.size() == 3 && (r.reply[1] == WILL || r.reply[1] == DO)) {
      EXPECT_EQ(again, "");
    }
  }
  telnetstate t;
  feed(t, std::string() + IAC + DO + '\x01', 1);
  EXPECT_EQ(feed(t, std::string() + IAC + DONT + '\x01', 1).reply,
            std::string() + IAC + WONT + '\x01');
}

TEST(Telnet, OffersOfANewCallerAreAcknowledgedWithoutReply) {
  telnetstate t;
  EXPECT_EQ(platform::telnetoffers(t), std::string() + IAC + WILL + '\x01' + IAC + WILL + '\x03' +
                                           IAC + WILL + '\x00' + IAC + DO + '\x00');
  // A client agreeing to all of it: no further answers. A refusal is accepted.
  const std::string agree = std::string() + IAC + DO + '\x01' + IAC + DONT + '\x03' + IAC + DO +
                            '\x00' + IAC + WILL + '\x00';
  feedresult r = feed(t, agree, 4);
  EXPECT_EQ(r.reply, "");
  EXPECT_EQ(r.data, "");
  EXPECT_EQ(t.us[1], platform::kOptYes);
  EXPECT_EQ(t.us[3], platform::kOptNo);
  EXPECT_EQ(t.him[0], platform::kOptYes);
}

TEST(Telnet, EscapeDoublesIac) {
  const std::string in = std::string("a") + IAC + IAC + "b";
  std::string out;
  platform::telnetescape(reinterpret_cast<const uint8_t*>(in.data()), in.size(), out);
  EXPECT_EQ(out, std::string("a") + IAC + IAC + IAC + IAC + "b");
}

}  // namespace
