#include "tavernix/nodepath.h"

#include "platform/host/dosdir.h"
#include "platform/host/fault.h"
#include "platform/host/privatedir.h"
#include "tavernix/session.h"

int parsenodenumber(std::string_view text) {
  if (text.empty() || text.size() > 3) return 0;
  int node = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    node = node * 10 + (c - '0');
  }
  return node <= 255 ? node : 0;
}

std::string nodepath(std::string_view text, int node) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '%' && (next == 'N' || next == 'n')) {
      out += std::to_string(node);
      ++i;
    } else if (text[i] == '%' && next == '%') {
      out += '%';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

namespace {

// Where the first "%N" stands, npos without one.
std::size_t nodemark(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (text[i + 1] == 'N' || text[i + 1] == 'n') return i;
    if (text[i + 1] == '%') ++i;
  }
  return std::string_view::npos;
}

}  // namespace

bool pernode(std::string_view text) { return nodemark(text) != std::string_view::npos; }

void nodefield(textfield<60>& field, std::string_view what) {
  const std::string text = fieldrtrim(field);
  if (text.find('%') == std::string::npos) return;
  const std::string path = nodepath(text, dorparm.tavernix.task);
  if (path.size() > field.size())
    TX_FAULT(platform::kFaultBadFileName, std::string(what) + " " + path + " is longer than " +
                                              std::to_string(field.size()) + " characters");
  setfield(field, path);
}

void nodedoorpath(gamrecord& game) {
  const std::string text = fieldtrim(game.path);
  nodefield(game.path, "door path");
  if (!pernode(text)) return;
  // What stands before the first "%" is the same in both texts.
  std::size_t level = text.find_last_of("\\/:", text.find('%'));
  level = level == std::string::npos ? 0 : level + 1;
  const std::string path = fieldtrim(game.path);
  for (std::size_t end = path.find_first_of("\\/", level); end != std::string::npos;
       end = path.find_first_of("\\/", end + 1)) {
    const std::string dir = path.substr(0, end);
    if (dir.empty() || platform::dosdirexists(dir)) continue;
    const std::string why = platform::dosmakeprivatedir(dir);
    if (!why.empty()) TX_FAULT(platform::kFaultPathAccess, "cannot make " + dir + ": " + why);
  }
}
