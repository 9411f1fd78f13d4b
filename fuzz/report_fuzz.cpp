// The tx_parms report of any exit file: the plain report has no control
// byte but the line ends, and a password in the file never shows in it.
#include <cstring>
#include <string>
#include <vector>

#include "common/dorparm.h"
#include "common/fields.h"
#include "fuzz/fuzz_testkit.h"
#include "tx_parms/report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<uint8_t> image(kDorparmLength, 0);
  std::memcpy(image.data(), data, size < kDorparmLength ? size : kDorparmLength);
  dorparmrecord d;
  d.load(image.data());
  const std::string plain = exitreport(d, false);
  for (char c : plain) {
    const auto b = static_cast<unsigned char>(c);
    fuzzkit::check(b >= 0x20 || b == '\n', "no control bytes in the plain report");
    fuzzkit::check(b != 0x7F, "no DEL in the plain report");
  }
  // The same record with a password the report must not know.
  dorparmrecord secret = d;
  setfield(secret.userpassword, "\x01Zq7Xj\x02");
  setfield(secret.game.password, "\x01Kw9Vb\x02");
  fuzzkit::check(exitreport(secret, false) == exitreport(d, false) &&
                     exitreport(secret, true) == exitreport(d, true),
                 "passwords never in the report");
  (void)reportname(fuzzkit::bytes(data, size));
  return 0;
}
