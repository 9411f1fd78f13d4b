// tavercfg's text form from any text: an import either fails naming a line
// and gives no bytes, or gives records whose export imports to the same bytes.
#include <cctype>
#include <string>

#include "fuzz/fuzz_testkit.h"
#include "tavercfg/configtext.h"

namespace {

// "line N: ..." with N no further than the text's last line.
bool namesaline(const std::string& error, const std::string& text) {
  if (error.rfind("line ", 0) != 0) return false;
  std::size_t at = 5;
  long n = 0;
  while (at < error.size() && std::isdigit(static_cast<unsigned char>(error[at])) && n < 1000000000)
    n = n * 10 + (error[at++] - '0');
  long lines = 1;
  for (char c : text) lines += c == '\n';
  return at > 5 && error.compare(at, 2, ": ") == 0 && n >= 1 && n <= lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(fuzzkit::bytes(data, size));
  // Any kind, then a games file by its name (a parameter file named so
  // without [prm] has no line to name).
  for (const char* name : {"node.cfg", "node.gam"}) {
    std::string bytes = "untouched", error;
    if (!configbytes(name, text, bytes, error)) {
      fuzzkit::check(namesaline(error, text), "an import error names a line");
      fuzzkit::check(bytes == "untouched", "a failed import gives no bytes");
      continue;
    }
    std::string exported, again;
    fuzzkit::check(configtext(name, bytes, exported, error), "what an import gives exports");
    fuzzkit::check(configbytes(name, exported, again, error), "an export imports");
    fuzzkit::check(again == bytes, "export then import gives the same bytes");
  }
  return 0;
}
