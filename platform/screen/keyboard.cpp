/*
 * Takes keys pushed from elsewhere first, then raw keys from the renderer, which keytranslate()
 * turns into BIOS form; the mouse calls and the descriptor pass straight through to the renderer.
 */
#include "platform/screen/keyboard.h"

#include <deque>

#include "platform/screen/model.h"

namespace platform {

namespace {

std::deque<std::string>& pushed() {
  static std::deque<std::string> keys;
  return keys;
}

}  // namespace

std::string keypoll() {
  if (!pushed().empty()) {
    std::string key = pushed().front();
    pushed().pop_front();
    return key;
  }
  int code = 0;
  bool funckey = false;
  while (rendererkey(code, funckey)) {
    bool alt = false;
    if (!funckey && code == 0x1B) {
      // Terminals send Alt+key as ESC and the key.
      int next = 0;
      bool nextfunc = false;
      if (rendererkey(next, nextfunc)) {
        // Only an Alt form is two bytes long: ESC then c gives NUL 46, while ESC then [ stays a
        // plain ESC and the [ goes back to the head of the queue for the next call.
        if (!nextfunc && next < 128 && keytranslate(next, false, true).size() == 2) {
          code = next;
          alt = true;
        } else {
          rendererunget(next, nextfunc);
        }
      }
    }
    std::string key = keytranslate(code, funckey, alt);
    if (!key.empty()) return key;  // keys with no BIOS form are skipped
  }
  return std::string();
}

void keyflush() {
  pushed().clear();
  rendererdiscard();
}

void keypush(const std::string& key) {
  // An empty key would read as no key waiting in keypoll().
  if (!key.empty()) pushed().push_back(key);
}

int keyfd() { return rendererinputfd(); }

void mouseenable(bool on) { renderermouse(on); }

bool mouseavailable() { return renderermouseavailable(); }

bool mousepoll(mouseclick& click) { return rendererclick(click); }

bool inputqueued() { return !pushed().empty() || rendererqueued(); }

}  // namespace platform
