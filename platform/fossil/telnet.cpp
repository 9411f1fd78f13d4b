/*
 * Separates telnet commands from a caller's data with a state machine that takes one byte at a
 * time and keeps its place in telnetstate, so a command cut by a read boundary resumes on the next
 * call. Data bytes go through databyte, which folds line ends; option requests go to negotiate,
 * which compares them with the stored state of both sides and appends any answer to reply.
 * telnetoffers belongs before the caller's first input, because it marks options as pending and
 * their answers are then taken as acknowledgements.
 */
#include "platform/fossil/telnet.h"

namespace platform {

namespace {

bool weallow(uint8_t opt) {
  return opt == kTelnetEcho || opt == kTelnetSga || opt == kTelnetBinary;
}
// Echo is missing here because echoing is our side's job: a caller's WILL ECHO is answered with
// DONT.
bool heallowed(uint8_t opt) { return opt == kTelnetSga || opt == kTelnetBinary; }

void send(std::string& reply, uint8_t verb, uint8_t opt) {
  reply.push_back(static_cast<char>(kTelnetIac));
  reply.push_back(static_cast<char>(verb));
  reply.push_back(static_cast<char>(opt));
}

// Answer only on a change of state, so two ends never loop.
void negotiate(telnetstate& t, uint8_t verb, uint8_t opt, std::string& reply) {
  uint8_t& us = t.us[opt];
  uint8_t& him = t.him[opt];
  switch (verb) {
    case kTelnetDo:
      // A DO that follows our own WILL is the acknowledgement and gets no answer. After offering
      // echo, the first DO 1 moves the state from kOptWantYes to kOptYes silently, and a second
      // one changes nothing.
      if (us == kOptWantYes) {
        us = kOptYes;
      } else if (us == kOptNo) {
        if (weallow(opt)) {
          us = kOptYes;
          send(reply, kTelnetWill, opt);
        } else {
          // The state stays kOptNo, so a repeated request is refused again.
          send(reply, kTelnetWont, opt);
        }
      }
      break;
    case kTelnetDont:
      // Only switching off an active option is confirmed; a DONT while the offer is pending is
      // simply the refusal.
      if (us == kOptYes) send(reply, kTelnetWont, opt);
      us = kOptNo;
      break;
    case kTelnetWill:
      if (him == kOptWantYes) {
        him = kOptYes;
      } else if (him == kOptNo) {
        if (heallowed(opt)) {
          him = kOptYes;
          send(reply, kTelnetDo, opt);
        } else {
          send(reply, kTelnetDont, opt);
        }
      }
      break;
    case kTelnetWont:
      if (him == kOptYes) send(reply, kTelnetDont, opt);
      him = kOptNo;
      break;
    default:
      break;
  }
}

void databyte(telnetstate& t, uint8_t b, std::string& data) {
  if (t.crpending) {
    t.crpending = false;
    // Only a NUL or LF directly after CR is swallowed. Another byte falls through as data, so CR
    // CR delivers two CRs and the second arms the flag again.
    if (b == 0 || b == '\n') return;
  }
  data.push_back(static_cast<char>(b));
  if (b == '\r') t.crpending = true;
}

// The byte after IAC, outside a sub-negotiation.
void commandbyte(telnetstate& t, uint8_t b, std::string& data) {
  if (b == kTelnetIac) {
    databyte(t, b, data);
    t.mode = telnetstate::data;
  } else if (b == kTelnetSb) {
    t.mode = telnetstate::sb;
  } else if (b >= kTelnetWill) {
    // IAC was handled above, so only the verbs 251 to 254 get here; the option byte may arrive in
    // a later read.
    t.verb = b;
    t.mode = telnetstate::command;
  } else {
    t.mode = telnetstate::data;  // NOP, GA, AYT, BRK ...: nothing to deliver
  }
}

}  // namespace

void telnetinput(telnetstate& t, const uint8_t* in, std::size_t n, std::string& data,
                 std::string& reply) {
  for (std::size_t i = 0; i < n; ++i) {
    const uint8_t b = in[i];
    switch (t.mode) {
      case telnetstate::data:
        if (b == kTelnetIac)
          t.mode = telnetstate::iac;
        else
          databyte(t, b, data);
        break;
      case telnetstate::iac:
        commandbyte(t, b, data);
        break;
      case telnetstate::command:
        negotiate(t, t.verb, b, reply);
        t.mode = telnetstate::data;
        break;
      case telnetstate::sb:
        // The contents are discarded. SE ends the block only directly after IAC, so a 240 inside
        // the contents does not.
        if (b == kTelnetIac) t.mode = telnetstate::sbiac;
        break;
      case telnetstate::sbiac:
        if (b == kTelnetSe)
          t.mode = telnetstate::data;
        else if (b == kTelnetIac)
          t.mode = telnetstate::sb;
        else
          commandbyte(t, b, data);  // an unterminated SB: take the command as it comes
        break;
    }
  }
}

std::string telnetoffers(telnetstate& t) {
  std::string out;
  send(out, kTelnetWill, kTelnetEcho);
  t.us[kTelnetEcho] = kOptWantYes;
  send(out, kTelnetWill, kTelnetSga);
  t.us[kTelnetSga] = kOptWantYes;
  send(out, kTelnetWill, kTelnetBinary);
  t.us[kTelnetBinary] = kOptWantYes;
  send(out, kTelnetDo, kTelnetBinary);
  t.him[kTelnetBinary] = kOptWantYes;
  return out;
}

// Appends to out without clearing it, and can double the length: 255 65 becomes 255 255 65.
void telnetescape(const uint8_t* in, std::size_t n, std::string& out) {
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(static_cast<char>(in[i]));
    if (in[i] == kTelnetIac) out.push_back(static_cast<char>(kTelnetIac));
  }
}

}  // namespace platform
