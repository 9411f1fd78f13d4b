// The parameter, games and session records from any bytes: loading and
// storing again settles at once (what a record stores, it loads the same).
#include <cstring>
#include <vector>

#include "common/dorparm.h"
#include "common/gamrecord.h"
#include "common/prmrecord.h"
#include "fuzz/fuzz_testkit.h"

namespace {

template <typename record>
void settles(const uint8_t* data, std::size_t size, std::size_t length, const char* name) {
  std::vector<uint8_t> image(length, 0);
  std::memcpy(image.data(), data, size < length ? size : length);
  record r;
  r.load(image.data());
  std::vector<uint8_t> once(length), twice(length);
  r.store(once.data());
  record again;
  again.load(once.data());
  again.store(twice.data());
  fuzzkit::check(once == twice, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  settles<prmrecord>(data, size, kPrmLength, "parameter record settles");
  settles<gamrecord>(data, size, kGamLength, "games record settles");
  settles<dorparmrecord>(data, size, kDorparmLength, "session record settles");
  return 0;
}
