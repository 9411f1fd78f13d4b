// The console's escape parser: the screen ends the same whether the bytes
// come whole or in two pieces split anywhere, and the cursor stays on it.
#include <string>

#include "fuzz/fuzz_testkit.h"
#include "platform/screen/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text = fuzzkit::bytes(data + 1, size - 1);
  const std::size_t cut = data[0] % size;
  platform::screenreset();
  platform::consoleout(text);
  const std::string whole = fuzzkit::screenpicture();
  int row = 0, col = 0;
  platform::cursorget(row, col);
  fuzzkit::check(
      row >= 0 && row < platform::screenrows() && col >= 0 && col < platform::screencols(),
      "cursor on the screen");
  platform::screenreset();
  platform::consoleout(text.substr(0, cut));
  platform::consoleout(text.substr(cut < text.size() ? cut : text.size()));
  fuzzkit::check(fuzzkit::screenpicture() == whole, "split in two = whole");
  return 0;
}
