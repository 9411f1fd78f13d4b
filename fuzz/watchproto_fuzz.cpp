// The console socket's protocol, on bytes from either side: the node's
// stream gives the same messages whole or byte by byte (up to a bad one); a request line or a
// status file that parses writes back to itself.
#include <string>
#include <vector>

#include "fuzz/fuzz_testkit.h"
#include "platform/watch/watchproto.h"

namespace {

std::string describe(const platform::watchmessage& m) {
  return std::to_string(static_cast<int>(m.what)) + "|" + m.text + "|" +
         (m.what == platform::watchmessage::frame ? platform::encodeframe(m.screen) : "");
}

// The messages of a stream fed in pieces of step bytes (0: whole), up to the
// first bad one, where a watcher stops reading.
std::vector<std::string> messages(std::string_view stream, std::size_t step) {
  std::vector<std::string> out;
  std::string buf;
  for (std::size_t at = 0; at < stream.size();) {
    const std::size_t piece = step == 0 ? stream.size() : step;
    buf.append(stream.substr(at, piece));
    at += piece;
    platform::watchmessage m;
    while (platform::nextmessage(buf, m)) {
      out.push_back(describe(m));
      if (m.what == platform::watchmessage::bad) return out;
    }
    // What waits is at most a line and the cells of the largest screen.
    fuzzkit::check(buf.size() <= platform::kWatchLineMax + 50 * 80 * 2 + 1, "bounded buffer");
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view in = fuzzkit::bytes(data, size);
  fuzzkit::check(messages(in, 0) == messages(in, 1), "byte by byte = whole");

  for (std::size_t start = 0; start <= in.size();) {
    std::size_t end = in.find('\n', start);
    if (end == std::string_view::npos) end = in.size();
    const platform::watchrequest r = platform::parserequest(in.substr(start, end - start));
    if (r.what == platform::watchrequest::key) {
      fuzzkit::check(r.arg.size() == 1 || r.arg.size() == 2, "a key is one or two bytes");
      const std::string again = platform::keyrequest(r.arg);
      fuzzkit::check(platform::parserequest(again.substr(0, again.size() - 1)).arg == r.arg,
                     "a key writes back to itself");
    }
    if (r.what == platform::watchrequest::door || r.what == platform::watchrequest::send)
      for (char c : r.arg)
        fuzzkit::check(static_cast<unsigned char>(c) >= 32 && c != 127, "no control in a name");
    start = end + 1;
  }

  platform::nodeline n;
  long pid = 0;
  std::string run;
  if (platform::parsestatus(in, n, pid, run)) {
    platform::nodeline back;
    long pidback = 0;
    std::string runback;
    fuzzkit::check(
        platform::parsestatus(platform::statustext(n, pid, run), back, pidback, runback) &&
            pidback == pid && runback == run &&
            platform::nodeanswertext(back) == platform::nodeanswertext(n),
        "a status file writes back to itself");
    fuzzkit::check(platform::parsenodeline(platform::nodeanswertext(n), back) &&
                       platform::nodeanswertext(back) == platform::nodeanswertext(n) &&
                       platform::nodeanswertext(n).size() < platform::kWatchLineMax,
                   "a node's answer reads back and stays a line");
  }
  return 0;
}
