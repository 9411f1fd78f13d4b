// The telnet state machine: the same data, answers and state whether the
// bytes come whole, in two pieces split anywhere, or one at a time; never
// more data than bytes.
#include <string>

#include "fuzz/fuzz_testkit.h"
#include "platform/fossil/telnet.h"

namespace {

struct result {
  std::string data, reply;
  platform::telnetstate state;
};

bool same(const result& a, const result& b) {
  return a.data == b.data && a.reply == b.reply && a.state.mode == b.state.mode &&
         a.state.verb == b.state.verb && a.state.crpending == b.state.crpending &&
         a.state.us == b.state.us && a.state.him == b.state.him;
}

// Feed the bytes in pieces of at most step bytes (0: whole), the first cut
// at first.
result feed(const uint8_t* in, std::size_t n, std::size_t first, std::size_t step) {
  result r;
  std::size_t at = 0;
  if (first > 0 && first < n) {
    platform::telnetinput(r.state, in, first, r.data, r.reply);
    at = first;
  }
  while (at < n) {
    const std::size_t piece = step == 0 || n - at < step ? n - at : step;
    platform::telnetinput(r.state, in + at, piece, r.data, r.reply);
    at += piece;
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t cut = data[0] % size;  // the first byte chooses where to split
  const result whole = feed(data + 1, size - 1, 0, 0);
  fuzzkit::check(whole.data.size() <= size - 1, "no more data than bytes");
  fuzzkit::check(same(whole, feed(data + 1, size - 1, cut, 0)), "split in two = whole");
  fuzzkit::check(same(whole, feed(data + 1, size - 1, 0, 1)), "byte by byte = whole");
  return 0;
}
