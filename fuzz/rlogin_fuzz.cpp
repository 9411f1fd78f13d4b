// The rlogin handshake reader and what follows it: a complete handshake took
// only its own bytes, had no longer field and no start of it was anything
// but incomplete; a malformed one stays malformed whatever comes after; the
// names it gives are accepted only without control bytes; and the data
// after it comes through the window-size filter the same at any split,
// never more than the bytes given and those it held back.
#include <string>

#include "fuzz/fuzz_testkit.h"
#include "platform/fossil/rlogin.h"
#include "tavernix/callers/identity.h"

namespace {

struct result {
  std::string data;
  platform::rloginwindow w;
  bool grew = false;
};

bool same(const result& a, const result& b) {
  return a.data == b.data && a.w.count == b.w.count && a.w.rows == b.w.rows && a.w.cols == b.w.cols;
}

void piece(result& r, const uint8_t* in, std::size_t n) {
  // Bytes held back from the last piece may come out with this one.
  const std::size_t before = r.data.size(), held = r.w.count;
  platform::rloginfilter(r.w, in, n, r.data);
  if (r.data.size() - before > n + held) r.grew = true;
}

bool clean(const std::string& s) {
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127 || b == 255) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  platform::rloginfields f;
  std::size_t used = 0;
  std::string why;
  const platform::rloginparse r = platform::parserloginhandshake(data, size, f, used, why);
  if (r == platform::rloginparse::complete) {
    fuzzkit::check(used <= size && used >= 4, "a handshake takes its own bytes only");
    for (const std::string* s : {&f.clientuser, &f.serveruser, &f.terminal})
      fuzzkit::check(s->size() <= platform::kRloginFieldMost && s->find('\0') == std::string::npos,
                     "fields are short and hold no NUL");
    platform::rloginfields g;
    std::size_t u = 0;
    fuzzkit::check(platform::parserloginhandshake(data, used - 1, g, u, why) ==
                       platform::rloginparse::incomplete,
                   "a handshake less its last byte is incomplete");
    rloginuser user;
    if (splitserveruser(f.serveruser, user).empty())
      fuzzkit::check(clean(user.name) && !user.name.empty() && user.name.size() <= kCallerNameMost,
                     "an accepted name is clean");
    std::string sel;
    if (xtrnselection(f.terminal, sel, why) && why.empty())
      fuzzkit::check(clean(sel) && !sel.empty(), "an accepted selection is clean");
    fuzzkit::checksplits<result>(data + used, size - used, piece, same);
  } else if (r == platform::rloginparse::malformed && size > 0) {
    platform::rloginfields g;
    std::size_t u = 0;
    std::string w;
    std::string longer(reinterpret_cast<const char*>(data), size);
    longer += std::string(3, '\0');
    fuzzkit::check(
        platform::parserloginhandshake(reinterpret_cast<const uint8_t*>(longer.data()),
                                       longer.size(), g, u, w) == platform::rloginparse::malformed,
        "more bytes never mend a malformed handshake");
  }
  return 0;
}
