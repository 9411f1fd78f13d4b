#include "platform/host/dirlisting.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace platform {

namespace {

// How a directory stood when it was read: which one it is (an inode number
// is soon reused for a new directory, its birth time is not; 0 where the file
// system keeps none) and its modification time.
struct dirstate {
  unsigned long long dev = 0, ino = 0;
  long long born = 0, changed = 0;
  unsigned bornns = 0, changedns = 0;
  bool samedir(const dirstate& o) const {
    return dev == o.dev && ino == o.ino && born == o.born && bornns == o.bornns;
  }
  bool same(const dirstate& o) const {
    return samedir(o) && changed == o.changed && changedns == o.changedns;
  }
};

// False when path is no directory.
bool lookat(const std::string& path, dirstate& st) {
  struct statx sx {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_TYPE | STATX_INO | STATX_MTIME | STATX_BTIME, &sx) !=
          0 ||
      !S_ISDIR(sx.stx_mode))
    return false;
  st = dirstate{};
  st.dev = (static_cast<unsigned long long>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
  st.ino = sx.stx_ino;
  if (sx.stx_mask & STATX_BTIME) {
    st.born = sx.stx_btime.tv_sec;
    st.bornns = sx.stx_btime.tv_nsec;
  }
  st.changed = sx.stx_mtime.tv_sec;
  st.changedns = sx.stx_mtime.tv_nsec;
  return true;
}

struct listing {
  dirstate state;
  bool read = false;
  std::vector<std::string> names;  // in the directory's order: sorting costs more than it saves
};

std::map<std::string, listing>& listings() {
  static std::map<std::string, listing> l;
  return l;
}

// Gives one directory one map key: "" becomes ".", and "a/" and "a//" both become "a". The size
// test keeps "/" itself from being emptied.
std::string key(const std::string& dir) {
  std::string k = dir.empty() ? std::string(".") : dir;
  while (k.size() > 1 && k.back() == '/') k.pop_back();
  return k;
}

struct dircloser {
  void operator()(DIR* d) const { closedir(d); }
};

std::vector<std::string> readnames(const std::string& dir) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, dircloser> d(opendir(dir.c_str()));
  if (!d) return names;
  while (const dirent* e = readdir(d.get())) {
    const char* n = e->d_name;
    if (std::strcmp(n, ".") != 0 && std::strcmp(n, "..") != 0) names.emplace_back(n);
  }
  return names;
}

}  // namespace

namespace {

// The kept listing of k, after a look at the directory (st); none when it is
// no directory. renew: read it again when it changed at all since.
listing* keptlisting(const std::string& k, bool renew, dirstate& st, bool& read) {
  read = false;
  if (!lookat(k, st)) {
    listings().erase(k);
    return nullptr;
  }
  listing& l = listings()[k];
  if (!l.read || !l.state.samedir(st) || (renew && !l.state.same(st))) {
    // The time is taken before reading: a change made meanwhile moves it on.
    l.state = st;
    l.names = readnames(k);
    l.read = true;
    read = true;
  }
  return &l;
}

}  // namespace

bool dirlistingfinds(const std::string& dir, const std::function<bool(const std::string&)>& fits,
                     bool* isdir) {
  dirstate st;
  bool read = false;
  listing* l = keptlisting(key(dir), false, st, read);
  if (isdir) *isdir = l != nullptr;
  if (!l) return false;
  for (const std::string& n : l->names)
    if (fits(n)) return true;
  // Renewed on the look just taken: a listing read now is current already.
  if (read || l->state.same(st)) return false;
  l->state = st;
  l->names = readnames(key(dir));
  for (const std::string& n : l->names)
    if (fits(n)) return true;
  return false;
}

const std::vector<std::string>& dirlistingnow(const std::string& dir) {
  static const std::vector<std::string> none;
  dirstate st;
  bool read = false;
  const listing* l = keptlisting(key(dir), true, st, read);
  return l ? l->names : none;
}

direntrychange direntrychanging(const std::string& hostpath, bool onlyadds) {
  direntrychange c;
  const auto slash = hostpath.find_last_of('/');
  c.dir = slash == std::string::npos ? std::string(".")
          : slash == 0               ? std::string("/")
                                     : key(hostpath.substr(0, slash));
  c.name = slash == std::string::npos ? hostpath : hostpath.substr(slash + 1);
  if (c.name.empty() || listings().empty()) return c;
  dirstate st;
  if (!lookat(c.dir, st)) return c;
  auto it = listings().find(c.dir);
  if (it == listings().end() || !it->second.state.samedir(st)) {
    // The directory may be kept under another name ("." and its full path).
    it = std::find_if(listings().begin(), listings().end(),
                      [&](const auto& kept) { return kept.second.state.samedir(st); });
    if (it == listings().end()) return c;
    c.dir = it->first;
  }
  const listing& l = it->second;
  if (onlyadds && std::find(l.names.begin(), l.names.end(), c.name) != l.names.end()) return c;
  c.follow = true;
  c.current = l.state.same(st);
  return c;
}

void direntrychanged(const direntrychange& c, bool present) {
  if (!c.follow) return;
  const auto it = listings().find(c.dir);
  if (it == listings().end()) return;
  listing& l = it->second;
  const auto at = std::find(l.names.begin(), l.names.end(), c.name);
  const bool there = at != l.names.end();
  if (present && !there) l.names.push_back(c.name);
  if (!present && there) l.names.erase(at);
  // Current before our change, current after it; else still due a renewal.
  dirstate st;
  if (c.current && lookat(c.dir, st)) l.state = st;
}

}  // namespace platform
