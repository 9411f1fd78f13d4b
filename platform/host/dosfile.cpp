#include "platform/host/dosfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <set>

#include "platform/host/dirlisting.h"
#include "platform/host/fault.h"
#include "platform/host/hostenv.h"
#include "platform/host/settings.h"

namespace platform {

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameletters(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

std::string joinpath(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  if (base.back() == '/') return base + name;
  return base + "/" + name;
}

bool isdirectory(const std::string& hostpath) {
  struct stat st {};
  return stat(hostpath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Some entry (or a dangling link) has this name.
bool isthere(const std::string& hostpath) {
  struct stat st {};
  return lstat(hostpath.c_str(), &st) == 0;
}

// Whether the exact spelling is the entry to use. Failures other than "not
// there" count as a match, so opening it reports the real error.
// The entry itself is looked at first: a missing name then costs one call.
bool exactmatch(const std::string& hostpath, bool wantdir) {
  struct stat st {};
  if (lstat(hostpath.c_str(), &st) != 0) return errno != ENOENT && errno != ENOTDIR;
  if (!S_ISLNK(st.st_mode)) return !wantdir || S_ISDIR(st.st_mode);
  if (stat(hostpath.c_str(), &st) == 0) return !wantdir || S_ISDIR(st.st_mode);
  return (errno != ENOENT && errno != ENOTDIR) || !wantdir;  // a dangling link is still there
}

// The entry of dir spelled like name: the exact spelling first, else the first
// one that differs only in case (a directory when wantdir). dirseen, when
// given, is set when the listing was looked at and dir was a directory.
bool findcomponent(const std::string& dir, const std::string& name, bool wantdir,
                   std::string& found, bool* dirseen = nullptr) {
  const std::string exact = joinpath(dir, name);
  if (exactmatch(exact, wantdir)) {
    found = exact;
    return true;
  }
  if (name == "." || name == "..") return false;
  return dirlistingfinds(
      dir,
      [&](const std::string& n) {
        if (!sameletters(n, name)) return false;
        found = joinpath(dir, n);
        return wantdir ? isdirectory(found) : isthere(found);
      },
      dirseen);
}

// Host directory of a drive letter, "" when the drive is not mapped. The
// default C: is made when something is to be written on it (make), never
// merely by looking.
std::string drivedirectory(char letter, bool make) {
  letter = upper(letter);
  const auto& drives = settings().drives;
  const auto it = drives.find(letter);
  if (it != drives.end()) return it->second;
  if (letter == 'Z') return "/";
  if (letter != 'C') return std::string();
  const std::string c = xdgdir("XDG_DATA_HOME", ".local/share") + "/tavernix/drive_c";
  return !make || makedirs(c) == 0 ? c : std::string();
}

std::vector<std::string> components(const std::string& path) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : path) {
    if (ch == '\\' || ch == '/') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// DOS wildcard match, case-insensitive: "*" any run, "?" one character.
bool wildmatch(const char* p, const char* n) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*n) {
    if (*p == '*') {
      star = p++;
      resume = n;
    } else if (*p && (*p == '?' || upper(*p) == upper(*n))) {
      ++p;
      ++n;
    } else if (star) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

// "*.*" matches every name, and "NAME.*" also a name without extension, as
// on DOS.
bool dosmatch(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*") return true;
  if (wildmatch(pattern.c_str(), name.c_str())) return true;
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
      name.find('.') == std::string::npos)
    return wildmatch(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
  return false;
}

filestate stateof(const std::string& host, const struct stat& st) {
  filestate s;
  s.host = host;
  s.dev = static_cast<unsigned long long>(st.st_dev);
  s.ino = static_cast<unsigned long long>(st.st_ino);
  s.size = static_cast<long long>(st.st_size);
  s.mtime = static_cast<long long>(st.st_mtim.tv_sec);
  s.mtimens = static_cast<long>(st.st_mtim.tv_nsec);
  s.ctime = static_cast<long long>(st.st_ctim.tv_sec);
  s.ctimens = static_cast<long>(st.st_ctim.tv_nsec);
  return s;
}

std::string describe(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

[[noreturn]] void writefault(const std::string& host, int err) {
  TX_FAULT(faultfromerrno(err), describe("cannot write", host, err));
}

// readtoend, a failed read being a fault that names host: false as soon as
// bytes would hold more than limit.
bool readorfault(int fd, const std::string& host, std::size_t limit, std::string& bytes) {
  const int err = readtoend(fd, limit, bytes);
  if (err > 0) TX_FAULT(faultfromerrno(err), describe("cannot read", host, err));
  return err == 0;
}

// The current bytes of a file about to be replaced. Only a plain file counts
// (a link is not followed, a device or pipe not read): anything else, or
// nothing, is an empty file.
std::string currentbytes(const std::string& host) {
  std::string bytes;
  int fd = ::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ELOOP) return bytes;
    const int err = errno;
    TX_FAULT(faultfromerrno(err), describe("cannot read", host, err));
  }
  const std::unique_ptr<int, void (*)(int*)> closer(&fd, [](int* f) { ::close(*f); });
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) readorfault(fd, host, SIZE_MAX, bytes);
  return bytes;
}

// A new file beside host, made by us (never an existing entry or a link).
int createbeside(const std::string& host, std::string& temp, mode_t mode) {
  static unsigned serial = 0;
  const auto slash = host.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string() : host.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? host : host.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp =
        dir + "." + base + "." + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The mode a file written whole gets.
enum class newmode {
  plain,    // a new file 0644, a replaced one keeps its mode
  site,     // always the site's mode for secret files
  ownfirst  // a new file 0600, a replaced one keeps its mode
};

newmode modefor(bool privatefile) { return privatefile ? newmode::site : newmode::plain; }

// missing: the look-up just found no entry of that name (none is looked for
// again).
void writehostwhole(const std::string& host, std::string_view bytes, newmode mode,
                    bool missing = false) {
  struct stat old {};
  const bool haveold = !missing && lstat(host.c_str(), &old) == 0;
  if (haveold && S_ISDIR(old.st_mode))
    TX_FAULT(kFaultPathAccess, "cannot write " + host + ": it is a directory");
  // Renaming over a read-only file would succeed where writing it fails (and
  // root may write anything: no write bit at all still means read-only).
  if (haveold && S_ISREG(old.st_mode)) {
    if (::access(host.c_str(), W_OK) != 0) writefault(host, errno);
    if ((old.st_mode & 0222) == 0) writefault(host, EACCES);
  }
  std::string temp;
  const direntrychange change = direntrychanging(host);
  const int fd = createbeside(host, temp, mode == newmode::plain ? 0644 : 0600);
  if (fd < 0) writefault(host, errno);
  int err = 0;
  // Our own new file: a drop file gets exactly the site's mode for secret
  // files (whatever the umask); any other replacing a plain file its mode.
  // Changed only when the umask left another (a change dirties the inode).
  const bool exact = mode == newmode::site || (haveold && S_ISREG(old.st_mode));
  const mode_t want =
      mode == newmode::site ? static_cast<mode_t>(settings().dropfilemode) : old.st_mode & 07777;
  struct stat made {};
  if (exact && (fstat(fd, &made) != 0 || (made.st_mode & 07777) != want)) (void)fchmod(fd, want);
  for (std::size_t done = 0; done < bytes.size() && err == 0;) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put > 0)
      done += static_cast<std::size_t>(put);
    else if (put == 0)
      err = ENOSPC;
    else if (errno != EINTR)
      err = errno;
  }
  if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  if (err == 0 && ::rename(temp.c_str(), host.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    direntrychanged(change, haveold);
    writefault(host, err);
  }
  direntrychanged(change, true);
}

}  // namespace

namespace {

// Which components of a DOS path may be missing when it is translated.
enum class mayadd {
  nothing,  // every one exists
  last,     // the last one is to be created (its drive is made when needed)
  any,      // from the first missing one on, all are taken as given
};

// Host paths found in their exact spelling in this run.
std::set<std::string>& foundexactly() {
  static std::set<std::string> found;
  return found;
}

// How a path was found.
struct walked {
  bool asspelled = false;    // every component (at least one) in the spelling asked
  bool lastmissing = false;  // the last one is to be created: no entry has its name
};

bool hasdriveletter(const std::string& dospath) {
  return dospath.size() >= 2 && dospath[1] == ':' &&
         ((dospath[0] >= 'A' && dospath[0] <= 'Z') || (dospath[0] >= 'a' && dospath[0] <= 'z'));
}

// Where a DOS path starts: its drive's host directory (made when makedrive),
// the host root or "" (relative); rest is the path after the drive. False for
// an unmapped drive, named in failed.
bool startofpath(const std::string& dospath, bool makedrive, std::string& base, std::string& rest,
                 std::string& failed) {
  base.clear();
  rest = dospath;
  if (hasdriveletter(dospath)) {
    base = drivedirectory(dospath[0], makedrive);
    failed = "drive " + dospath.substr(0, 2) + " (not in [drives])";
    rest = dospath.substr(2);
  } else if (dospath[0] == '\\') {
    base = drivedirectory('C', makedrive);
    failed = "drive C:";
  } else {
    if (dospath[0] == '/') base = "/";
    return true;
  }
  return !base.empty();
}

// The host path of base and the parts as spelled ("." left out); named: how
// many that are.
std::string asspelled(const std::string& base, const std::vector<std::string>& parts,
                      std::size_t& named) {
  std::string exact = base;
  named = 0;
  for (const std::string& part : parts)
    if (part != ".") {
      exact = joinpath(exact, part);
      ++named;
    }
  return exact;
}

// The host path of a DOS path of at least one component with each spelled as
// asked ("" for none): what a look-up, which tries the exact spelling first,
// finds where that exists. named: how many components it has.
std::string spelledhostpath(const std::string& dospath, std::size_t& named) {
  std::string base, rest, failed;
  named = 0;
  if (dospath.empty() || dospath.find('\0') != std::string::npos ||
      !startofpath(dospath, false, base, rest, failed))
    return std::string();
  const std::string exact = asspelled(base, components(rest), named);
  return named >= 1 ? exact : std::string();
}

bool walkpath(const std::string& dospath, std::string& hostpath, mayadd missing, std::string* why,
              walked* how = nullptr) {
  if (how) *how = walked{};
  auto fail = [why](const std::string& path, int err) {
    if (why) *why = path + ": " + std::strerror(err);
    return false;
  };
  if (dospath.empty() || dospath.find('\0') != std::string::npos) return false;
  // A drive's root is always there, as on DOS: naming it makes the default
  // drive's directory, as writing on the drive does; looking deeper does not.
  const bool makedrive =
      missing == mayadd::last ||
      (missing == mayadd::nothing &&
       components(hasdriveletter(dospath) ? dospath.substr(2) : dospath).empty());
  std::string base, rest, failed;
  if (!startofpath(dospath, makedrive, base, rest, failed)) return fail(failed, ENOENT);
  const std::vector<std::string> parts = components(rest);
  // A path of several components that was found spelled exactly as asked:
  // while it is still there, the walk would find each component in its exact
  // spelling again, so one look at the whole path does.
  std::size_t named = 0;
  const std::string exact = asspelled(base, parts, named);
  const bool shortcut = missing != mayadd::any && named >= 2;
  if (shortcut && foundexactly().count(exact) != 0) {
    if (isthere(exact)) {
      hostpath = exact;
      if (how) how->asspelled = true;
      return true;
    }
    foundexactly().erase(exact);
  }
  std::string cur = base;
  bool added = false;  // cur is missing: the rest is taken as given
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part == ".") continue;
    const bool last = i + 1 == parts.size();
    std::string found;
    bool dirseen = false;  // cur was a directory when its listing was looked at
    if (added) {
      cur = joinpath(cur, part);
    } else if (findcomponent(cur, part, !last || missing == mayadd::any, found, &dirseen)) {
      cur = found;
    } else if ((!last || missing == mayadd::any) && findcomponent(cur, part, false, found)) {
      return fail(found, ENOTDIR);  // there, but a file where a directory must be
    } else if (missing == mayadd::any || (last && missing == mayadd::last)) {
      if (!cur.empty() && !dirseen && !isdirectory(cur) &&
          (missing == mayadd::last || isthere(cur)))
        return fail(cur, ENOTDIR);
      cur = joinpath(cur, part);
      added = true;
    } else {
      return fail(joinpath(cur, part), ENOENT);
    }
  }
  if (cur.empty()) cur = ".";
  if (parts.empty() && !isdirectory(cur) && !(missing == mayadd::any && !isthere(cur)))
    return fail(cur, isthere(cur) ? ENOTDIR : ENOENT);
  if (shortcut && !added && cur == exact) foundexactly().insert(exact);
  if (how) {
    how->asspelled = named >= 1 && !added && cur == exact;
    how->lastmissing = added && missing == mayadd::last;
  }
  hostpath = cur;
  return true;
}

// The host path a file to be written gets; a fault when it cannot have one.
// missing, when given, is set when no entry has its name.
std::string pathforwriting(const std::string& dospath, bool* missing = nullptr) {
  std::string host, why = "path not found";
  walked how;
  if (!walkpath(dospath, host, mayadd::last, &why, &how))
    TX_FAULT(dospath.find('\0') != std::string::npos || dospath.empty() ? kFaultBadFileName
                                                                        : kFaultPathNotFound,
             "cannot create " + dospath + ": " + why);
  if (missing) *missing = how.lastmissing;
  return host;
}

int openretrying(const std::string& host, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(host.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Open a DOS path to read (flags, host as found): the exact spelling first,
// which opens the entry a look-up finds first; else the entry a look-up finds.
// -1 on failure, errno ENOENT where there is none.
int openforreading(const std::string& dospath, int flags, std::string& host) {
  std::size_t named = 0;
  host = spelledhostpath(dospath, named);
  if (!host.empty()) {
    const int fd = openretrying(host, flags);
    if (fd >= 0) {
      if (named >= 2) foundexactly().insert(host);
      return fd;
    }
  }
  if (!walkpath(dospath, host, mayadd::nothing, nullptr)) {
    errno = ENOENT;
    return -1;
  }
  return openretrying(host, flags);
}

}  // namespace

std::string lowercasemissing(const std::string& hostpath) {
  std::size_t keep = hostpath.size();
  while (keep > 0 && !isthere(hostpath.substr(0, keep))) {
    const std::size_t slash = keep > 1 ? hostpath.rfind('/', keep - 1) : std::string::npos;
    keep = slash == std::string::npos ? 0 : std::max<std::size_t>(slash, 1);
  }
  std::string out = hostpath;
  for (std::size_t i = keep; i < out.size(); ++i)
    if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
  return out;
}

bool resolvepath(const std::string& dospath, std::string& hostpath, bool forcreate,
                 std::string* why) {
  return walkpath(dospath, hostpath, forcreate ? mayadd::last : mayadd::nothing, why);
}

bool plandirectory(const std::string& dospath, std::string& hostpath, std::string* why) {
  return walkpath(dospath, hostpath, mayadd::any, why);
}

namespace {

// The entry of dir named name as a search result, false when it is not there
// or its attributes are not allowed by attr (see dosfind).
bool findresult(const std::string& dir, const std::string& name, int attr, bool readonly,
                findentry& e) {
  e = findentry{};
  e.name = name;
  e.hostpath = joinpath(dir, name);
  struct stat st {};
  if (stat(e.hostpath.c_str(), &st) != 0) return false;  // dangling link, or gone meanwhile
  if (S_ISDIR(st.st_mode))
    e.attr |= kAttrDirectory;
  else if (S_ISREG(st.st_mode))
    e.attr |= kAttrArchive;
  else
    e.attr |= kAttrSystem;  // devices, pipes, sockets: not plain files
  if (name[0] == '.') e.attr |= kAttrHidden;
  // Read-only: we cannot write it, or (as root, who can) no one is meant to.
  if (readonly && (access(e.hostpath.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0))
    e.attr |= kAttrReadOnly;
  // Plain entries always match; hidden, system and directory ones only when asked for.
  const int special = kAttrHidden | kAttrSystem | kAttrDirectory;
  if ((e.attr & special & ~attr) != 0) return false;
  const auto size = static_cast<unsigned long long>(st.st_size);
  e.size = size > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                       : static_cast<uint32_t>(size);
  e.mtime = st.st_mtime;
  return true;
}

}  // namespace

std::vector<findentry> dosfind(const std::string& pattern, int attr, bool readonly) {
  std::vector<findentry> out;
  const auto sep = pattern.find_last_of("\\/");
  std::string dirpart;
  std::string namepart = pattern;
  if (sep != std::string::npos) {
    dirpart = pattern.substr(0, sep + 1);
    namepart = pattern.substr(sep + 1);
  } else if (pattern.size() >= 2 && pattern[1] == ':') {
    dirpart = pattern.substr(0, 2);
    namepart = pattern.substr(2);
  }
  if (namepart.empty()) return out;
  const bool plain = namepart.find_first_of("*?") == std::string::npos;
  const bool special = namepart == "." || namepart == "..";
  findentry e;
  if (plain && !special && !dirpart.empty()) {
    // Below a directory spelled as asked, the name as asked is what the walk
    // of the directory and the look in it find first: one look where it is.
    std::size_t named = 0;
    const std::string spelled = spelledhostpath(dirpart, named);
    if (!spelled.empty() && findresult(spelled, namepart, attr, readonly, e)) {
      foundexactly().insert(e.hostpath);
      out.push_back(e);
      return out;
    }
  }
  std::string dir;
  walked how;
  if (dirpart.empty()) {
    dir = ".";
  } else if (!walkpath(dirpart, dir, mayadd::nothing, nullptr, &how)) {
    return out;  // where dir is no directory, nothing below is found nor listed
  }
  if (plain) {
    // A plain name: the entry a look-up of it uses, the exact spelling first.
    // Found so below a directory found so, the path is one the next look-up
    // (the open after a search) looks at as a whole.
    if (!special && findresult(dir, namepart, attr, readonly, e)) {
      if (how.asspelled) foundexactly().insert(e.hostpath);
      out.push_back(e);
    } else if (dirlistingfinds(dir, [&](const std::string& n) {
                 return sameletters(n, namepart) && findresult(dir, n, attr, readonly, e);
               })) {
      out.push_back(e);
    }
    return out;
  }
  for (const std::string& name : dirlistingnow(dir))  // a search sees every entry there now
    if (dosmatch(namepart, name) && findresult(dir, name, attr, readonly, e)) out.push_back(e);
  std::sort(out.begin(), out.end(),
            [](const findentry& a, const findentry& b) { return a.name < b.name; });
  return out;
}

dosfile::~dosfile() {
  if (fd_ >= 0) ::close(fd_);
}

bool dosfile::open(const std::string& dospath, filemode mode) {
  close();
  const bool reading = mode == filemode::read;
  std::string host;
  if (!reading) host = pathforwriting(dospath);
  int flags = O_CLOEXEC | O_NOCTTY;
  switch (mode) {
    case filemode::read:
      flags |= O_RDONLY;
      break;
    case filemode::create:
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case filemode::append:
      flags |= O_WRONLY | O_CREAT | O_APPEND;
      break;
    case filemode::update:
      flags |= O_RDWR | O_CREAT;
      break;
  }
  if (!reading && isdirectory(host))
    TX_FAULT(kFaultPathAccess, "cannot write " + host + ": it is a directory");
  const direntrychange change = direntrychanging(reading ? std::string() : host, true);
  const int fd = reading ? openforreading(dospath, flags, host) : openretrying(host, flags, 0644);
  if (fd < 0) {
    const int err = errno;
    if (reading && (err == ENOENT || err == ENOTDIR)) return false;
    TX_FAULT(faultfromerrno(err), describe(reading ? "cannot read" : "cannot write", host, err));
  }
  struct stat st {};
  const bool looked = reading && fstat(fd, &st) == 0;
  if (looked && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  if (!reading) direntrychanged(change, true);
  fd_ = fd;
  pos_ = 0;
  append_ = mode == filemode::append;
  plain_ = looked && S_ISREG(st.st_mode);
  state_ = plain_ ? stateof(host, st) : filestate{};
  if (looked) state_.mtime = st.st_mtime;
  host_ = host;
  return true;
}

void dosfile::close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR && errno != EINPROGRESS) {
    const int err = errno;
    TX_FAULT(faultfromerrno(err), describe("cannot close", host_, err));
  }
}

long dosfile::size() const {
  struct stat st {};
  if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}

long dosfile::readat(long offset, void* buf, long n) const {
  if (fd_ < 0) TX_FAULT(kFaultBadFileName, "read from a file that is not open");
  if (offset < 0) TX_FAULT(kFaultBadRecordNumber, "read before the start of " + host_);
  long done = 0;
  auto* p = static_cast<char*>(buf);
  while (done < n) {
    const ssize_t got = pread(fd_, p + done, static_cast<std::size_t>(n - done), offset + done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int err = errno;
      TX_FAULT(faultfromerrno(err), describe("cannot read", host_, err));
    }
    if (got == 0) break;
    done += got;
    if (plain_ && done < n) break;  // the end: asking again would read nothing
  }
  return done;
}

void dosfile::writeat(long offset, const void* buf, long n) {
  if (fd_ < 0) TX_FAULT(kFaultBadFileName, "write to a file that is not open");
  if (offset < 0 && !append_) TX_FAULT(kFaultBadRecordNumber, "write before the start of " + host_);
  long done = 0;
  const auto* p = static_cast<const char*>(buf);
  while (done < n) {
    const auto left = static_cast<std::size_t>(n - done);
    const ssize_t put =
        append_ ? ::write(fd_, p + done, left) : pwrite(fd_, p + done, left, offset + done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      const int err = errno;
      TX_FAULT(faultfromerrno(err), describe("cannot write", host_, err));
    }
    if (put == 0) TX_FAULT(kFaultDiskFull, "cannot write " + host_ + ": no room");
    done += put;
  }
  if (!append_ && n > 0) pos_ = offset + n;
}

void dosfile::write(const void* buf, long n) { writeat(pos_, buf, n); }

bool unchangedsince(const std::string& dospath, const filestate& was) {
  std::string host;
  struct stat st {};
  return was.size >= 0 && resolvepath(dospath, host) && host == was.host &&
         ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && stateof(host, st) == was;
}

bool readwholefile(const std::string& dospath, std::string& bytes) {
  dosfile f;
  if (!f.open(dospath, filemode::read)) return false;
  std::string out;
  char buf[65536];
  for (long at = 0;;) {
    const long got = f.readat(at, buf, sizeof buf);
    if (got <= 0) break;
    out.append(buf, static_cast<std::size_t>(got));
    at += got;
    if (got < static_cast<long>(sizeof buf)) break;  // the end
  }
  bytes.swap(out);
  return true;
}

readresult readregularfile(const std::string& dospath, std::size_t limit, std::string& bytes) {
  std::string host;
  // Not blocking: a pipe with no writer must not hold the open.
  int fd = openforreading(dospath, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, host);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return readresult::missing;
    TX_FAULT(faultfromerrno(err), describe("cannot read", host, err));
  }
  const std::unique_ptr<int, void (*)(int*)> closer(&fd, [](int* f) { ::close(*f); });
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return readresult::notregular;
  if (static_cast<unsigned long long>(st.st_size) > limit) return readresult::toolarge;
  std::string out;
  if (!readorfault(fd, host, limit, out)) return readresult::toolarge;  // it grew while read
  bytes.swap(out);
  return readresult::read;
}

bool samedosfile(const std::string& a, const std::string& b) {
  struct place {
    dev_t dev = 0;
    ino_t ino = 0;
    std::string name;
  };
  const auto where = [](const std::string& dospath, place& p) {
    std::string host;
    if (!resolvepath(dospath, host, true)) return false;
    const std::size_t slash = host.rfind('/');
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : host.substr(0, slash);
    p.name = slash == std::string::npos ? host : host.substr(slash + 1);
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0) return false;
    p.dev = st.st_dev;
    p.ino = st.st_ino;
    return true;
  };
  place x, y;
  return where(a, x) && where(b, y) && x.dev == y.dev && x.ino == y.ino &&
         sameletters(x.name, y.name);
}

void writewholefile(const std::string& dospath, std::string_view bytes, bool privatefile) {
  bool missing = false;
  const std::string host = pathforwriting(dospath, &missing);
  writehostwhole(host, bytes, modefor(privatefile), missing);
}

void writehostfile(const std::string& hostpath, std::string_view bytes, bool privatefile) {
  writehostwhole(hostpath, bytes, modefor(privatefile));
}

void writesecretfile(const std::string& dospath, std::string_view bytes) {
  bool missing = false;
  const std::string host = pathforwriting(dospath, &missing);
  writehostwhole(host, bytes, newmode::ownfirst, missing);
}

void updatewholefile(const std::string& dospath, long offset, const void* data, long n,
                     bool privatefile) {
  if (offset < 0 || n < 0) TX_FAULT(kFaultBadRecordNumber, "write before the start of " + dospath);
  bool missing = false;
  const std::string host = pathforwriting(dospath, &missing);
  // Nothing of an old file that ends within the new bytes is kept: not read.
  struct stat old {};
  std::string bytes;
  if (!missing && lstat(host.c_str(), &old) == 0 &&
      !(S_ISREG(old.st_mode) && offset == 0 && old.st_size <= static_cast<off_t>(n)))
    bytes = currentbytes(host);
  const auto at = static_cast<std::size_t>(offset), count = static_cast<std::size_t>(n);
  if (bytes.size() < at + count) bytes.resize(at + count, '\0');
  bytes.replace(at, count, static_cast<const char*>(data), count);
  writehostwhole(host, bytes, modefor(privatefile), missing);
}

}  // namespace platform
