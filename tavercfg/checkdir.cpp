#include "tavercfg/checkdir.h"

#include "common/helpers.h"
#include "platform/host/dosdir.h"
#include "tavercfg/cfgstate.h"
#include "tavercfg/charedit.h"
#include "tavercfg/keycodes.h"
#include "tavercfg/keyinput.h"
#include "tavercfg/msgbox.h"
#include "tavercfg/screenops.h"

namespace {

constexpr int kAnswerNormalAttr = 95;  // bright white on magenta
constexpr int kAnswerEditAttr = 112;
constexpr int kQuestionRow = 12;

// Offer to make the missing directory.
void offercreate(const std::string& path) {
  cursorat(kQuestionRow, 1);
  msgbox("Unable to locate this directory. Create? [Y/n]", 48, cfgstate.screen);
  std::string answer = "Y";
  for (;;) {
    int key = 0;
    charedit(answer, key, kAnswerNormalAttr, kAnswerEditAttr, kQuestionRow + 1, 63);
    if (key == 'N' || (key == kKeyEnter && answer == "N")) break;
    if (key == kKeyEnter && answer == "Y") {
      if (!platform::dosmakedir(path).empty()) {
        msgbox("", 0, cfgstate.screen);
        cursorat(kQuestionRow, 1);
        msgbox("Unable to create this directory.", 32, cfgstate.screen);
        waitkeyfor(3.0);
      }
      break;
    }
    if (key == kKeyEsc && inputended()) break;  // no keyboard: no answer can come
  }
  msgbox("", 0, cfgstate.screen);
}

}  // namespace

int16_t checkdir(std::string& path, int16_t mode) {
  if (path.size() > 3 && path.back() == '\\') {
    path.pop_back();
    path = uppertext(path);
  }
  if (platform::dosdirexists(path)) return -1;
  if (mode != kCheckTestOnly) offercreate(path);
  return 0;
}
