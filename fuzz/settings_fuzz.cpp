// tavernix.ini from any text: what it keeps is well formed (drive letters
// A to Z, known port kinds) and every complaint names the file and a line.
#include <string>

#include "fuzz/fuzz_testkit.h"
#include "platform/host/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(fuzzkit::bytes(data, size));
  const platform::sitesettings s = platform::parsesettings(text, "fuzz.ini");
  for (const auto& [letter, dir] : s.drives) {
    fuzzkit::check(letter >= 'A' && letter <= 'Z', "drive letter A to Z");
    fuzzkit::check(!dir.empty(), "a drive maps to a directory");
  }
  for (const auto& [index, port] : s.ports) {
    (void)index;
    fuzzkit::check(port.kind == "stdio" || port.kind == "socket" || port.kind == "listen" ||
                       port.kind == "serial",
                   "known port kind");
  }
  for (const std::string& w : s.warnings)
    fuzzkit::check(w.rfind("fuzz.ini:", 0) == 0, "a warning names the file");
  return 0;
}
