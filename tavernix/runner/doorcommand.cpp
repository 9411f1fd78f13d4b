/*
 * Splits the words after --door into the exit file, the runner's options and the door's own
 * command. Options are read from left to right until "--" or the first word that does not begin
 * with two dashes, and the rest is copied as it stands. Only --dir is known here; the channel
 * options and whether they take an argument come from the table of channel kinds.
 */
#include "tavernix/runner/doorcommand.h"

#include "tavernix/runner/channelkinds.h"

bool parsedoorcommand(const std::vector<std::string>& words, doorcommand& c, std::string& why) {
  c = doorcommand{};
  if (words.empty() || words[0].empty()) {
    why = "--door needs the exit file";
    return false;
  }
  c.exitfile = words[0];
  std::size_t i = 1;
  for (; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w == "--") {
      ++i;
      break;
    }
    if (w.rfind("--", 0) != 0) break;
    if (w == "--dir") {
      if (i + 1 >= words.size() || words[i + 1].empty()) {
        why = "--dir needs the door's directory";
        return false;
      }
      c.dir = words[++i];
      continue;
    }
    if (!channeloption(w)) {
      why = "--door: unknown option " + w;
      return false;
    }
    // The same channel option may be repeated, and a later argument then replaces the earlier one;
    // only two different options are refused.
    if (!c.channel.empty() && c.channel != w) {
      why = "--door: " + c.channel + " and " + w + " exclude each other";
      return false;
    }
    c.channel = w;
    if (channeloptionvalue(w)) {
      if (i + 1 >= words.size() || words[i + 1].empty()) {
        why = w + " needs its argument";
        return false;
      }
      c.channelvalue = words[++i];
    }
  }
  // When no words are left, i equals words.size() and argv becomes empty, which is accepted.
  c.argv.assign(words.begin() + static_cast<long>(i), words.end());
  return true;
}

const char* const kDoorUsage =
    "  --door EXITFILE [--dir DIR] [--tcp | --dosbox CONF] [--] CMD [ARGS...]\n"
    "                 run the door CMD (in DIR) for the caller of the exit file:\n"
    "                 its line, time, hang-up and watchers stay with tavernix;\n"
    "                 --tcp gives a socket door a loopback TCP connection;\n"
    "                 --dosbox runs the DOS command CMD in DOSBox with CONF, the\n"
    "                 caller on its COM1; the exit status says what comes next\n"
    "                 (tavernix(1))\n";
