// The configuration a node's DOSBox gets after the sysop's own: its COM1 is
// a null-modem client of the runner's loopback port, the site's DOS drives
// are mounted as the menu maps them, and the autoexec connects the line,
// loads the open-mode fix, runs the door and waits for the last bytes.
#pragma once
#include <map>
#include <string>
#include <vector>

struct dosboxdrive {
  char letter = 0;
  std::string hostdir;
};

struct dosboxnode {
  int port = 0;                     // the runner's loopback port
  std::vector<dosboxdrive> drives;  // mounted in this order
  char startdrive = 0;              // where the door starts
  std::string startdir;             // DOS path on it, "\" for its root
  char toolsdrive = 0;              // TXWAIT.COM and TXOPEN.COM
  std::string command;              // the door's DOS command line
};

// The drives of a node's DOSBox: every site drive (letter -> existing host
// directory, canonical) but Z:, which DOSBox keeps for itself; the door's
// directory on the drive that holds it, else mounted as the first free
// letter from D:; the tools directory as the last free letter below Z:.
// False with why when a path cannot be mounted (a double quote in it) or no
// letter is left.
bool plandosboxdrives(const std::map<char, std::string>& sitedrives, const std::string& doordir,
                      const std::string& toolsdir, dosboxnode& node, std::string& why);

// The door's DOS command from the words after the runner's options: joined by
// blanks, %N the node number, a batch file (or anything) run by CALL so
// that the lines after it still run. False with why for an empty command or
// one holding a line end.
bool dosboxcommand(const std::vector<std::string>& words, int node, std::string& command,
                   std::string& why);

// The configuration text.
std::string dosboxconf(const dosboxnode& node);
