// The UTF-8 decoder of a utf8 line: the same CP437 text and state whether
// the bytes come whole, in two pieces split anywhere, or one at a time, and
// no piece ever gives more bytes than it brought (the driver's input ring
// has room for exactly those).
#include <string>

#include "fuzz/fuzz_testkit.h"
#include "platform/host/cp437.h"

namespace {

struct result {
  std::string text;
  platform::utf8reader reader;
  bool grew = false;  // a piece gave more bytes than it had
};

bool same(const result& a, const result& b) {
  return a.text == b.text && a.reader.code == b.reader.code && a.reader.need == b.reader.need &&
         a.reader.length == b.reader.length;
}

void piece(result& r, const uint8_t* in, std::size_t n) {
  const std::size_t before = r.text.size();
  platform::utf8cp437(r.reader, in, n, r.text);
  if (r.text.size() - before > n) r.grew = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzkit::checksplits<result>(data, size, piece, same);
  return 0;
}
