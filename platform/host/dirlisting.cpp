/*
 * Keeps one process-wide map from directory path to its sorted entry names, each listing stamped
 * with the device, inode and modification time seen when it was taken. A look-up stats the
 * directory and reads it again only when the stamp differs. A change by the program needs two
 * calls around it: direntrychanging compares the stamp beforehand, and direntrychanged then edits
 * the names and takes the new stamp.
 */
#include "platform/host/dirlisting.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <memory>

namespace platform {

namespace {

struct listing {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  bool read = false;
  std::vector<std::string> names;  // sorted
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

bool samestate(const listing& l, const struct stat& st) {
  return l.dev == st.st_dev && l.ino == st.st_ino && l.mtime.tv_sec == st.st_mtim.tv_sec &&
         l.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

void takestate(listing& l, const struct stat& st) {
  l.dev = st.st_dev;
  l.ino = st.st_ino;
  l.mtime = st.st_mtim;
}

struct dircloser {
  void operator()(DIR* d) const { closedir(d); }
};

std::vector<std::string> readnames(const std::string& dir) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, dircloser> d(opendir(dir.c_str()));
  if (!d) return names;
  while (const dirent* e = readdir(d.get())) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

const std::vector<std::string>& dirlisting(const std::string& dir) {
  const std::string k = key(dir);
  struct stat st {};
  if (::stat(k.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    listings().erase(k);
    static const std::vector<std::string> none;
    return none;
  }
  listing& l = listings()[k];
  if (!l.read || !samestate(l, st)) {
    // The time is taken before reading: a change made meanwhile moves it on.
    takestate(l, st);
    l.names = readnames(k);
    l.read = true;
  }
  return l.names;
}

direntrychange direntrychanging(const std::string& hostpath, bool onlyadds) {
  direntrychange c;
  const auto slash = hostpath.find_last_of('/');
  // "x" gives "." and "x", "/x" gives "/" and "x", "a/x" gives "a" and "x".
  c.dir = slash == std::string::npos ? std::string(".")
          : slash == 0               ? std::string("/")
                                     : key(hostpath.substr(0, slash));
  c.name = slash == std::string::npos ? hostpath : hostpath.substr(slash + 1);
  const auto it = listings().find(c.dir);
  if (it == listings().end() || c.name.empty()) return c;
  const listing& l = it->second;
  if (onlyadds && std::binary_search(l.names.begin(), l.names.end(), c.name)) return c;
  c.follow = true;
  struct stat st {};
  c.current = ::stat(c.dir.c_str(), &st) == 0 && samestate(l, st);
  return c;
}

void direntrychanged(const direntrychange& c, bool present) {
  if (!c.follow) return;
  const auto it = listings().find(c.dir);
  if (it == listings().end()) return;
  struct stat st {};
  // With the stamp already out of date before our change, taking a new one would hide what someone
  // else did. Dropping the listing makes the next look-up read the directory.
  if (!c.current || ::stat(c.dir.c_str(), &st) != 0) {
    listings().erase(it);
    return;
  }
  listing& l = it->second;
  auto at = std::lower_bound(l.names.begin(), l.names.end(), c.name);
  const bool there = at != l.names.end() && *at == c.name;
  if (present && !there) l.names.insert(at, c.name);
  if (!present && there) l.names.erase(at);
  // Our own change moved the modification time; without the new stamp the next look-up would read
  // everything again.
  takestate(l, st);
}

}  // namespace platform
