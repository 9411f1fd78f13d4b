// Who a door-server caller says he is: the names of the rlogin handshake and
// of a logon, checked and put in the form they are compared in.
#pragma once
#include <string>

// Longest caller name: the session record keeps 36 bytes.
constexpr std::size_t kCallerNameMost = 35;
constexpr std::size_t kSystemTagMost = 16;
constexpr std::size_t kPasswordMost = 64;

// Blanks cut off both ends.
std::string trimname(const std::string& name);
// "" when the name (trimmed) can be a caller's: 1 to 35 bytes, no control
// byte, DEL or 0FFh; else why not.
std::string checkcallername(const std::string& name);
// The name as names are compared: "Alice", "ALICE" and "alice " are one
// caller (letters a-z in upper case, trimmed).
std::string callerkey(const std::string& name);
// "" when the tag can be a system's: 1 to 16 letters, digits, "-" or "_".
std::string checksystemtag(const std::string& tag);
std::string tagkey(const std::string& tag);  // upper case

// The server user name of the handshake: "[TAG]name" (a caller of another
// board) or "name" (a caller of this board with his own rlogin client).
struct rloginuser {
  bool tagged = false;
  std::string tag;  // upper case
  std::string name;
};
// "" when the name (and tag) are fine, else why not.
std::string splitserveruser(const std::string& serveruser, rloginuser& user);

// The terminal type "xtrn=SEL" (a "/speed" after it is cut): the one door
// to start. False when the terminal type asks for no door; why gets a reason
// when it asks for one that cannot be a selection.
bool xtrnselection(const std::string& terminal, std::string& selection, std::string& why);
