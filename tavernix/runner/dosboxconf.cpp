/*
 * Plans the drive letters of a node's DOSBox, builds the DOS command and writes both into
 * configuration text. The text is only formatted from the node, so its port, drives, start place
 * and command must be filled in beforehand. Planning and command building can fail, and then
 * return false with the reason in why.
 */
#include "tavernix/runner/dosboxconf.h"

#include "tavernix/nodepath.h"

namespace {

// Whether path is dir or lies below it; rest gets the part below, in DOS form.
bool under(const std::string& path, const std::string& dir, std::string& rest) {
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  if (path.compare(0, d.size(), d) != 0) return false;
  // A match must end at a path boundary, so "/srv/doorsold" is not below "/srv/doors". The root is
  // exempt because its own slash is that boundary.
  if (path.size() > d.size() && path[d.size()] != '/' && d != "/") return false;
  rest = "\\";
  // For "/srv/doors/lord" below "/srv" this yields "\doors\lord": the first slash merges with the
  // backslash already in rest, and runs of slashes shrink to one.
  for (std::size_t i = d.size(); i < path.size(); ++i) {
    const char c = path[i] == '/' ? '\\' : path[i];
    if (c == '\\' && rest.back() == '\\') continue;
    rest += c;
  }
  if (rest.size() > 1 && rest.back() == '\\') rest.pop_back();
  return true;
}

bool taken(const dosboxnode& node, char letter) {
  for (const auto& d : node.drives)
    if (d.letter == letter) return true;
  return letter == 'Z';
}

bool mountable(const std::string& hostdir, std::string& why) {
  // The directory is written between double quotes in the mount line, so a quote inside it would
  // end the path early.
  if (hostdir.find('"') == std::string::npos) return true;
  why = "DOSBox cannot mount " + hostdir + ": it holds a double quote";
  return false;
}

}  // namespace

bool plandosboxdrives(const std::map<char, std::string>& sitedrives, const std::string& doordir,
                      const std::string& toolsdir, dosboxnode& node, std::string& why) {
  node.drives.clear();
  node.startdrive = 0;
  for (const auto& [letter, hostdir] : sitedrives) {
    if (letter == 'Z') continue;
    if (!mountable(hostdir, why)) return false;
    node.drives.push_back({letter, hostdir});
  }
  // The deepest drive holding the door's directory: C: = /srv and D: = /srv/doors
  // put /srv/doors/lord on D:.
  std::size_t best = 0;
  // Among the drives that hold the directory the longest host path wins, and with equal lengths
  // the later letter does, as the site's map is walked in letter order.
  for (const auto& d : node.drives) {
    std::string rest;
    if (under(doordir, d.hostdir, rest) && d.hostdir.size() >= best) {
      best = d.hostdir.size();
      node.startdrive = d.letter;
      node.startdir = rest;
    }
  }
  // No site drive holds the directory, so it gets its own mount and the door starts at that
  // drive's root. With C and D in use, it becomes E.
  if (node.startdrive == 0) {
    if (!mountable(doordir, why)) return false;
    for (char l = 'D'; l < 'Z' && node.startdrive == 0; ++l)
      if (!taken(node, l)) node.startdrive = l;
    if (node.startdrive == 0) {
      why = "no drive letter is left for the door's directory " + doordir;
      return false;
    }
    node.drives.push_back({node.startdrive, doordir});
    node.startdir = "\\";
  }
  if (!mountable(toolsdir, why)) return false;
  node.toolsdrive = 0;
  // The search runs down from Y to D after the door's drive has been added, so the helpers cannot
  // be given the door's letter.
  for (char l = 'Y'; l > 'C' && node.toolsdrive == 0; --l)
    if (!taken(node, l)) node.toolsdrive = l;
  if (node.toolsdrive == 0) {
    why = "no drive letter is left for the DOS helpers in " + toolsdir;
    return false;
  }
  node.drives.push_back({node.toolsdrive, toolsdir});
  return true;
}

bool dosboxcommand(const std::vector<std::string>& words, int node, std::string& command,
                   std::string& why) {
  command.clear();
  for (const auto& w : words) {
    // Empty words are dropped, so an empty argument does not reach the door.
    if (w.empty()) continue;
    if (!command.empty()) command += ' ';
    command += w;
  }
  if (command.find_first_of("\n") != std::string::npos) {
    why = "the DOS command holds a line end";
    return false;
  }
  if (command.find_first_not_of(" \t") == std::string::npos) {
    why = "no DOS command after --dosbox CONF";
    return false;
  }
  command = nodepath(command, node);
  // The first five characters are compared in upper case, so "call start.bat" is kept as it is and
  // "start.bat" becomes "CALL start.bat".
  std::string first = command.substr(0, 5);
  for (auto& c : first) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (first != "CALL ") command = "CALL " + command;
  return true;
}

std::string dosboxconf(const dosboxnode& node) {
  const std::string tools = std::string(1, node.toolsdrive) + ":\\";
  std::string t;
  // Headless: no window, no sound device on a server.
  t += "[sdl]\nfullscreen=false\noutput=surface\nautolock=false\n";
  t += "[mixer]\nnosound=true\n";
  t += "[midi]\nmpu401=none\nmididevice=none\n";
  // usedtr: the connection (and so the door's line) comes when the DOS side
  // raises DTR. transparent: a plain 8-bit channel; DOSBox's telnet mode
  // loses a 0xFF byte from the caller and the byte after it.
  t += "[serial]\nserial1=nullmodem server:127.0.0.1 port:" + std::to_string(node.port) +
       " usedtr:1 transparent:1\n";
  t += "[autoexec]\n";
  // The mounts come first because the helpers and the door's directory are reached through these
  // letters.
  for (const auto& d : node.drives)
    t += std::string("mount ") + d.letter + " \"" + d.hostdir + "\"\n";
  t += tools + "TXWAIT C\n";
  t += tools + "TXOPEN\n";
  // In DOS, cd does not change the current drive, so the letter is selected on a line of its own.
  // The start directory begins with a backslash, which makes the cd absolute.
  t += std::string(1, node.startdrive) + ":\n";
  t += "cd " + node.startdir + "\n";
  t += node.command + "\n";
  t += tools + "TXWAIT 4\n";
  t += "exit\n";
  return t;
}
