/*
 * Checks the names a caller presents and puts them in the form used for comparison.
 * splitserveruser takes a leading tag off and passes both parts through the checkers, which answer
 * "" for good input and a reason otherwise; xtrnselection reads a door request out of the terminal
 * type. No state is shared between calls.
 */
#include "tavernix/callers/identity.h"

namespace {

constexpr std::size_t kSelectionMost = 10;  // the session record's selection field

// The argument must be unsigned: where char is signed, bytes from 128 up would be negative, count
// as below 32 and refuse CP437 letters.
bool controlbyte(unsigned char c) { return c < 32 || c == 127 || c == 255; }

}  // namespace

std::string trimname(const std::string& name) {
  const auto first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

std::string checkcallername(const std::string& name) {
  const std::string n = trimname(name);
  if (n.empty()) return "no name";
  // Measured after trimming, so 35 letters with blanks around them still pass.
  if (n.size() > kCallerNameMost)
    return "a name longer than " + std::to_string(kCallerNameMost) + " characters";
  for (char c : n)
    if (controlbyte(static_cast<unsigned char>(c))) return "a control character in the name";
  return "";
}

std::string callerkey(const std::string& name) {
  std::string k = trimname(name);
  for (char& c : k)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return k;
}

std::string checksystemtag(const std::string& tag) {
  if (tag.empty() || tag.size() > kSystemTagMost)
    return "a system tag is 1 to " + std::to_string(kSystemTagMost) + " characters";
  for (char c : tag) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return "a system tag has letters, digits, - and _ only";
  }
  return "";
}

std::string tagkey(const std::string& tag) { return callerkey(tag); }

std::string splitserveruser(const std::string& serveruser, rloginuser& user) {
  user = rloginuser{};
  std::string name = serveruser;
  if (!name.empty() && name[0] == '[') {
    const auto close = name.find(']');
    if (close == std::string::npos) return "a system tag without \"]\"";
    // In "[TST]Alice" close is 4, so the tag is 3 characters from 1 and the name starts at 5. "[]"
    // gives an empty tag, which checksystemtag refuses.
    const std::string tag = name.substr(1, close - 1);
    const std::string why = checksystemtag(tag);
    if (!why.empty()) return why;
    user.tagged = true;
    user.tag = tagkey(tag);
    name = name.substr(close + 1);
  }
  const std::string why = checkcallername(name);
  // user already holds the tag when the name is refused, so its fields count only after an empty
  // answer.
  if (!why.empty()) return why;
  user.name = trimname(name);
  return "";
}

bool xtrnselection(const std::string& terminal, std::string& selection, std::string& why) {
  why.clear();
  if (terminal.compare(0, 5, "xtrn=") != 0) return false;
  selection = terminal.substr(
      5, terminal.find('/') == std::string::npos ? std::string::npos : terminal.find('/') - 5);
  // A bad selection still returns true, with the refused text left in selection; why must be
  // looked at before it is used.
  if (selection.empty() || selection.size() > kSelectionMost) {
    why = "xtrn= names no selection of 1 to " + std::to_string(kSelectionMost) + " characters";
  } else {
    for (char c : selection)
      if (controlbyte(static_cast<unsigned char>(c)) || c == ' ') {
        why = "xtrn= names a selection with a blank or control character";
        break;
      }
  }
  return true;
}
