#include "tavercfg/checkdir.h"

#include <algorithm>

#include "common/helpers.h"
#include "common/nodetext.h"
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
constexpr const char* kQuestion = "Unable to locate this directory. Create? [Y/n]";
constexpr int kQuestionWidth = 48;
constexpr int kWidestBox = 76;

// A box of at least width characters, wider (up to the screen) for a
// longer line.
int boxwidth(int width, const std::string& more) {
  return std::clamp(textwidth(more), width, kWidestBox);
}

// The first line padded so that the box puts nothing else on it.
std::string ownline(const std::string& first, int width) {
  std::string line = first;
  line.resize(static_cast<std::size_t>(width), ' ');
  return line + ' ';
}

// The reason the directory could not be made, until a key or 3 seconds.
void showfailure(const std::string& reason) {
  const std::string title = "Unable to create this directory.";
  const int width = boxwidth(textwidth(title), reason);
  cursorat(kQuestionRow, 1);
  msgbox(ownline(title, width) + reason, width, cfgstate.screen);
  waitkeyfor(3.0);
  msgbox("", 0, cfgstate.screen);
}

// Offer to make the missing directory (and its missing parents), naming the
// host directory that would be made: the drive mapping hides it.
void offercreate(const std::string& path) {
  const std::string host = platform::doshostdirectory(path);
  const int width = boxwidth(kQuestionWidth, host);
  cursorat(kQuestionRow, 1);
  msgbox(ownline(kQuestion, width) + host, width, cfgstate.screen);
  // The answer sits after the question's first line.
  const int answercol = msgboxtextcol(width) + textwidth(kQuestion) + 1;
  std::string answer = "Y";
  std::string failure;
  for (;;) {
    int key = 0;
    charedit(answer, key, kAnswerNormalAttr, kAnswerEditAttr, kQuestionRow + 1, answercol);
    if (key == 'N' || (key == kKeyEnter && answer == "N")) break;
    if (key == kKeyEnter && answer == "Y") {
      failure = platform::dosmakedirs(path);
      break;
    }
    if (key == kKeyEsc && inputended()) break;  // no keyboard: no answer can come
  }
  msgbox("", 0, cfgstate.screen);
  if (!failure.empty()) showfailure(failure);
}

}  // namespace

int16_t checkdir(std::string& path, int16_t mode) {
  if (path.size() > 3 && path.back() == '\\') {
    path.pop_back();
    path = uppertext(path);
  }
  // A per-node directory (%N) is made when a node first needs it: only the
  // directory it stands in is checked here. "%%" is one "%" of the name.
  const std::size_t mark = nodemark(path);
  if (mark != std::string::npos) {
    const std::string before = nodepath(path.substr(0, mark), 0);
    const std::size_t cut = before.find_last_of("\\/:");
    if (cut == std::string::npos) return -1;
    std::string parent = before.substr(0, before[cut] == ':' ? cut + 1 : cut);
    return parent.empty() || parent.back() == ':' ? -1 : checkdir(parent, mode);
  }
  const std::string dir = nodepath(path, 0);
  if (platform::dosdirexists(dir)) return -1;
  if (mode != kCheckTestOnly) offercreate(dir);
  return 0;
}
