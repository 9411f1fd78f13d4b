// Files that only their owner may read or write (the callers database): a
// file another user could have put or changed is never used.
#pragma once
#include <string>

namespace platform {

// The path names a plain file of ours that nobody else can read or write and
// that we can write: "" then, with exists set; "" and exists false when
// nothing is there; else what is wrong, for a message.
std::string ownerfilestate(const std::string& path, bool& exists);
// Make a new empty file readable by its owner only; "" or the reason.
std::string makeownerfile(const std::string& path);
// Give the finished file at from the name to, unless to exists by now (then
// from is removed and the other file is used): "" or the reason.
std::string linkownerfile(const std::string& from, const std::string& to);
// Remove a file of ours; quiet when it is gone.
void removeownerfile(const std::string& path);
// A name for a scratch file beside path, unique to this process.
std::string scratchbeside(const std::string& path);

}  // namespace platform
