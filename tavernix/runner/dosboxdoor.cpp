/*
 * Turns a DOS door's command into a DOSBox run whose serial port connects back to the runner.
 * makedosbox first settles the program, CONF, the helpers, the drive plan and the command, and
 * only then opens the listening port, whose number goes into the node's configuration file. s.argv
 * is replaced last, so a failure leaves the door's command in it and the reason in why.
 */
#include "tavernix/runner/dosboxdoor.h"

#include <map>
#include <vector>

#include "platform/host/dosboxline.h"
#include "platform/host/dosfile.h"
#include "platform/host/fault.h"
#include "platform/host/hostenv.h"
#include "platform/host/settings.h"
#include "tavernix/runner/dosboxconf.h"

namespace {

const char* const kHelpers[] = {"TXWAIT.COM", "TXOPEN.COM"};

// A helper counts as present only when it can be read, so a file without read permission fails
// here and not inside DOSBox.
bool hashelpers(const std::string& dir) {
  for (const char* name : kHelpers) {
    std::string bytes;
    if (platform::readhostfile(dir + "/" + name, bytes) != 0) return false;
  }
  return true;
}

// The directory of TXWAIT.COM and TXOPEN.COM: the setting's, else beside the
// program in a build tree, else where the package puts them.
bool helpersdirectory(std::string& dir, std::string& why) {
  // A configured directory is the only place searched: when it lacks a helper, the search fails
  // and does not fall back to the program's own places.
  std::vector<std::string> places;
  if (!platform::settings().dosboxtools.empty()) {
    places.push_back(platform::settings().dosboxtools);
  } else {
    const std::string bin = platform::programdirectory();
    places.push_back(bin + "/dos");
    places.push_back(bin + "/../share/tavernix/dos");
  }
  for (const auto& p : places)
    if (hashelpers(p) && platform::canonicaldirectory(p, dir)) return true;
  why = "the DOS helpers TXWAIT.COM and TXOPEN.COM are not in " + places.front() +
        " (tavernix built without nasm?): name their directory in [dosbox] tools";
  return false;
}

// Every drive the menu maps, as DOSBox is to mount it.
std::map<char, std::string> sitedrives() {
  std::map<char, std::string> drives;
  // Stops at Y because DOSBox keeps Z for its own built-in drive. A letter that does not resolve
  // to a directory simply gets no entry.
  for (char l = 'A'; l < 'Z'; ++l) {
    std::string host, canonical;
    if (platform::resolvepath(std::string(1, l) + ":\\", host) &&
        platform::canonicaldirectory(host, canonical))
      drives[l] = canonical;
  }
  return drives;
}

}  // namespace

bool makedosbox(platform::doorchannel& c, const channelspec& s, std::string& why) {
  const platform::sitesettings& site = platform::settings();
  std::string program;
  if (!platform::findprogram(site.dosboxprogram, program)) {
    why = "DOSBox (" + site.dosboxprogram +
          ") is not installed: install the dosbox package, or name it in [dosbox] program";
    return false;
  }
  // The runner works in the node's directory: so does a relative CONF.
  std::string here, conf = s.value, bytes;
  if (!platform::directorypath(-1, here)) {
    why = "the node's directory cannot be named";
    return false;
  }
  // "my.conf" in /bbs/node2 becomes /bbs/node2/my.conf. The empty test comes first because front()
  // needs at least one character.
  if (conf.empty() || conf.front() != '/') conf = here + "/" + conf;
  // The bytes are not used: the read only proves that DOSBox, which gets the path, will find a
  // readable file.
  if (const int err = platform::readhostfile(conf, bytes); err != 0) {
    why = "the DOSBox configuration " + conf + " cannot be read";
    return false;
  }
  dosboxnode node;
  std::string tools, doordir, canonical;
  if (!helpersdirectory(tools, why)) return false;
  if (!platform::directorypath(s.dirfd, doordir) ||
      !platform::canonicaldirectory(doordir, canonical)) {
    why = "the door's directory cannot be named";
    return false;
  }
  if (!plandosboxdrives(sitedrives(), canonical, tools, node, why)) return false;
  if (!dosboxcommand(*s.argv, s.node, node.command, why)) return false;
  // From here on a failure must also close the channel, as the catch below does. The port has to
  // be known before dosboxconf writes it.
  if (!platform::makeloopbacklisten(c, node.port, why)) return false;

  // Node 2 writes dosbox2.conf, so nodes that share a directory do not overwrite each other.
  // DOSBox gets it after CONF, and for a setting in both the later file wins.
  const std::string nodeconf = here + "/dosbox" + std::to_string(s.node) + ".conf";
  try {
    platform::writewholefile(nodeconf, dosboxconf(node));
  } catch (const platform::fault& f) {
    platform::closechannel(c);
    why = f.what;
    return false;
  }
  // Headless: no window and no sound device, whatever the machine has.
  platform::sethostenv("SDL_VIDEODRIVER", "dummy");
  platform::sethostenv("SDL_AUDIODRIVER", "dummy");
  *s.argv = {program, "-conf", conf, "-conf", nodeconf, "-noconsole", "-exit"};
  return true;
}
