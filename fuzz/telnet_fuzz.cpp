// The telnet state machine, and behind it the UTF-8 decoder of a utf8 line
// as the driver chains them: the same data, text, answers and state whether
// the bytes come whole, in two pieces split anywhere, or one at a time; no
// piece gives more data or text than it had bytes.
#include <string>

#include "fuzz/fuzz_testkit.h"
#include "platform/fossil/telnet.h"
#include "platform/host/cp437.h"

namespace {

struct result {
  std::string data, reply;
  platform::telnetstate state;
  std::string text;  // data through the UTF-8 decoder, piece by piece
  platform::utf8reader reader;
  bool grew = false;  // a piece gave more than it had
};

bool same(const result& a, const result& b) {
  return a.data == b.data && a.reply == b.reply && a.state.mode == b.state.mode &&
         a.state.verb == b.state.verb && a.state.crpending == b.state.crpending &&
         a.state.us == b.state.us && a.state.him == b.state.him && a.text == b.text &&
         a.reader.need == b.reader.need && a.reader.code == b.reader.code;
}

void piece(result& r, const uint8_t* in, std::size_t n) {
  std::string data;
  platform::telnetinput(r.state, in, n, data, r.reply);
  const std::size_t before = r.text.size();
  platform::utf8cp437(r.reader, reinterpret_cast<const uint8_t*>(data.data()), data.size(), r.text);
  if (data.size() > n || r.text.size() - before > n) r.grew = true;
  r.data += data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzkit::checksplits<result>(data, size, piece, same);
  return 0;
}
