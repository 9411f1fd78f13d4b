#include "platform/screen/keyboard.h"

#include "platform/screen/model.h"

namespace platform {

std::string keypoll() {
  int code = 0;
  bool funckey = false;
  while (rendererkey(code, funckey)) {
    bool alt = false;
    if (!funckey && code == 0x1B) {
      // Terminals send Alt+key as ESC and the key.
      int next = 0;
      bool nextfunc = false;
      if (rendererkey(next, nextfunc)) {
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

void keyflush() { rendererdiscard(); }

int keyfd() { return rendererinputfd(); }

void mouseenable(bool on) { renderermouse(on); }

bool mouseavailable() { return renderermouseavailable(); }

bool mousepoll(mouseclick& click) { return rendererclick(click); }

bool inputqueued() { return rendererqueued(); }

}  // namespace platform
