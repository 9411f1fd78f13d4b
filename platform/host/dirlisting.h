// The entry names of host directories, for the case-insensitive look-ups and
// the searches of platform/host/. A directory is listed once and kept, even
// when others change it meanwhile: a look-up tries the exact spelling first
// and then the kept listing, and only a name the kept listing does not have
// (a file to be made, or one missing) reads a directory that changed since
// again. The entries the program itself makes, renames or removes are put
// into the kept listing as it goes.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Whether a name of dir ("" is the current directory; "." and ".." left out)
// fits: one of the kept listing (read when there is none, or another
// directory stands there now), else, when none does and the directory
// changed since it was read, one of a new listing. One look at the directory
// either way; false when it cannot be read. fits may look at the entry.
// isdir, when given, says whether dir was a directory at that look.
bool dirlistingfinds(const std::string& dir, const std::function<bool(const std::string&)>& fits,
                     bool* isdir = nullptr);
// The names of dir as they are now: the kept listing, read again when the
// directory changed since; empty when it cannot be read. Valid until the
// next call here.
const std::vector<std::string>& dirlistingnow(const std::string& dir);

// A change the program makes to the entry at hostpath, bracketed so that the
// kept listing of its directory follows it: when nobody else changed the
// directory since it was listed, the listing takes the change and stays
// current; otherwise it takes the change and is still renewed when needed.
// onlyadds: the change can only make the entry (an open that creates), so
// nothing happens to a directory already listing it.
struct direntrychange {
  std::string dir, name;
  bool follow = false;   // a kept listing to bring up to date
  bool current = false;  // ... that was current just before the change
};
direntrychange direntrychanging(const std::string& hostpath, bool onlyadds = false);
// After the change: the entry is now there (present) or gone.
void direntrychanged(const direntrychange& change, bool present);

}  // namespace platform
