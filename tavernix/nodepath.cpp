#include "tavernix/nodepath.h"

#include "platform/host/dosdir.h"
#include "platform/host/fault.h"
#include "platform/host/privatedir.h"
#include "tavernix/session.h"

namespace {

// The field's text for the session's task; too long for the field is a bad
// file name naming what.
std::string nodefieldtext(const textfield<60>& field, std::string_view what) {
  const std::string path = nodepath(fieldrtrim(field), dorparm.tavernix.task);
  if (path.size() > field.size())
    TX_FAULT(platform::kFaultBadFileName, std::string(what) + " " + path + " is longer than " +
                                              std::to_string(field.size()) + " characters");
  return path;
}

}  // namespace

void nodefield(textfield<60>& field, std::string_view what) {
  if (fieldrtrim(field).find('%') == std::string::npos) return;
  setfield(field, nodefieldtext(field, what));
}

void checknodefield(const textfield<60>& field, std::string_view what) {
  nodefieldtext(field, what);
}

void nodedoorpath(gamrecord& game) {
  const std::string text = fieldtrim(game.path);
  nodefield(game.path, "door path");
  const std::size_t mark = nodemark(text);
  if (mark == std::string::npos) return;
  // The levels before the first "%N" are the sysop's (a "%%" there is one
  // "%" in the path): only the per-node ones are made.
  const std::string before = nodepath(text.substr(0, mark), dorparm.tavernix.task);
  std::size_t level = before.find_last_of("\\/:");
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
