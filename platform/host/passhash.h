// Passwords that Tavernix keeps itself: slow salted hashes (yescrypt of
// crypt(3)), compared in constant time.
#pragma once
#include <string>

namespace platform {

// The hash of the password with a fresh random salt ("$y$..."); "" when the
// system could not make one (no libcrypt.so.1, no random bytes, no yescrypt).
std::string passwordhash(const std::string& password);
// The password gives the hash. An empty or malformed hash never matches.
bool passwordmatches(const std::string& password, const std::string& hash);
// A hash of no password, to check against when there is none (an unknown
// name), so that the answer takes the same time either way.
const std::string& dummypasswordhash();

}  // namespace platform
