// The menu-line renderer drawing any line on the sysop's screen (a local
// session): the screen never depends on the caller's password, which only
// the caller sees. The first byte picks the terminal kind. Pauses of a
// second (code 17h, and 07h after 06h) are left out: they only sleep.
#include <string>

#include "common/fields.h"
#include "fuzz/fuzz_testkit.h"
#include "platform/screen/screen.h"
#include "tavernix/renderline.h"
#include "tavernix/session.h"

namespace {

std::string drawn(const std::string& line, const char* password) {
  setfield(dorparm.userpassword, password);
  platform::screenreset(25);
  int16_t stopflag = 0;
  renderline(line, stopflag);
  return fuzzkit::screenpicture();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  dorparm = dorparmrecord{};
  dorparm.tavernix.comport = 255;
  dorparm.tty = data[0] % 3 == 0 ? -1 : 0;
  dorparm.ansi = data[0] % 3 == 1 ? -1 : 0;
  dorparm.avatar = data[0] % 3 == 2 ? -1 : 0;
  dorparm.scrlength = 24;
  setfield(dorparm.username, "John Smith");
  setfield(dorparm.location, "Springfield");
  std::string line;
  for (char c : fuzzkit::bytes(data + 1, size - 1))
    if (c != '\x07' && c != '\x17') line += c;
  // A clock that moved between two drawings changes the time codes: only a
  // drawing that repeats itself is compared.
  const std::string first = drawn(line, "Zq7Xj");
  const std::string other = drawn(line, "Kw9Vb");
  if (drawn(line, "Zq7Xj") != first) return 0;
  fuzzkit::check(other == first, "the sysop's screen never shows the password");
  return 0;
}
