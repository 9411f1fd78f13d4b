#include "common/helpers.h"
#include "platform/screen/keyboard.h"
#include "platform/wait.h"

namespace {

constexpr int kEsc = 27;

}  // namespace

int keycode(const std::string& key) {
  if (key.empty()) return 0;
  const int ascii = static_cast<unsigned char>(key[0]);
  if (ascii != 0 || key.size() < 2) return ascii;
  return -static_cast<int>(static_cast<unsigned char>(key[1]));
}

void kbflush() { platform::keyflush(); }

int readkey() {
  while (!platform::keypoll().empty()) {
  }
  // No local keyboard: answer Esc rather than wait for a key that cannot come.
  if (platform::keyfd() < 0) return kEsc;
  for (;;) {
    const std::string key = platform::keypoll();
    if (!key.empty()) return keycode(key);
    platform::waitevents(100);
  }
}
