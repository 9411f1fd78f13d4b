// DOS path translation of any text, in a small tree with drives C:, D: and
// Z: mapped into it (host paths reach out as well): what is found exists, what would be created has
// its directory, a planned directory is made by nobody, a search lists only what is there, and
// the answer repeats.
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "fuzz/fuzz_testkit.h"
#include "platform/host/dosfile.h"
#include "platform/host/settings.h"

namespace {

void maketree() {
  static bool made = false;
  if (made) return;
  made = true;
  const platform::testscratch& s = fuzzkit::scratch();
  s.mkdir("c/OPUS/Misc");
  s.mkdir("d/Games/door1");
  s.mkdir("z");
  s.file("c/OPUS/Misc/TAVERNIX.GBS", "menu");
  s.file("d/Games/door1/DOOR.SYS", "x");
  s.file("LASTUS01.BBS", "x");
  platform::setsettingsfortest(platform::parsesettings(
      "[drives]\nC = " + s / "c" + "\nD = " + s / "d" + "\nZ = " + s / "z" + "\n", "fuzz.ini"));
}

// There, or not to be looked at (a name too long...): opening it then tells
// the real error.
bool there(const std::string& host) {
  struct stat st {};
  return ::lstat(host.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

bool directory(const std::string& host) {
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) return errno != ENOENT && errno != ENOTDIR;
  return S_ISDIR(st.st_mode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  maketree();
  const std::string path(fuzzkit::bytes(data, size));
  std::string host, again;
  // Above the tree other programs come and go: only the tree is checked.
  const bool intree = path.find("..") == std::string::npos && (path.empty() || path[0] != '/');
  const bool found = platform::resolvepath(path, host);
  fuzzkit::check(!found || !intree || there(host), "a path found exists");
  fuzzkit::check(found == platform::resolvepath(path, again) && (!found || again == host),
                 "the same answer twice");
  std::string created;
  if (intree && platform::resolvepath(path, created, true)) {
    const auto slash = created.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : created.substr(0, slash + 1);
    fuzzkit::check(directory(dir), "a file to create has its directory");
  }
  // Planning a directory makes nothing and names one that is there as itself.
  std::string planned;
  if (platform::plandirectory(path, planned) && intree) {
    fuzzkit::check(!found || !directory(host) || planned == host,
                   "a directory that is there is planned as itself");
    fuzzkit::check(platform::resolvepath(path, again) == found, "planning makes nothing");
  }
  for (const platform::findentry& e : platform::dosfind(path, 0x37))
    fuzzkit::check(!intree || there(e.hostpath), "a search lists only what is there");
  return 0;
}
