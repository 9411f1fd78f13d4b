// The telnet protocol on a caller's socket: commands and sub-negotiation are
// taken out of the input (also when split across reads) and answered; data
// bytes pass through.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

constexpr uint8_t kTelnetIac = 255, kTelnetDont = 254, kTelnetDo = 253, kTelnetWont = 252,
                  kTelnetWill = 251, kTelnetSb = 250, kTelnetSe = 240;
constexpr uint8_t kTelnetBinary = 0, kTelnetEcho = 1, kTelnetSga = 3;

// Per option, our side ("us") and the other side ("him").
enum telnetoption : uint8_t { kOptNo = 0, kOptYes = 1, kOptWantYes = 2 };

struct telnetstate {
  enum mode : uint8_t { data, iac, command, sb, sbiac } mode = data;
  uint8_t verb = 0;        // WILL/WONT/DO/DONT waiting for its option byte
  bool crpending = false;  // last data byte was CR: a NUL or LF after it is dropped
  std::array<uint8_t, 256> us{};
  std::array<uint8_t, 256> him{};
};

// Feed received bytes: data gets the caller's bytes (IAC IAC as 255, CR NUL
// and CR LF as CR); reply gets the answers to the caller's negotiation.
void telnetinput(telnetstate& t, const uint8_t* in, std::size_t n, std::string& data,
                 std::string& reply);

// What a BBS offers a new caller: we echo, no go-ahead, binary both ways.
std::string telnetoffers(telnetstate& t);

// Output form of a data block: IAC doubled.
void telnetescape(const uint8_t* in, std::size_t n, std::string& out);

}  // namespace platform
