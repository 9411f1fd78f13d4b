// platform/host/: the host services under everything else: DOS paths and
// files, directories, the site settings and the INI lines both setting texts
// are read from, the clock, faults, the host environment, the character set,
// standard output and the pager. It includes nothing of platform/fossil/ or
// platform/screen/.
//
// DOS paths and files on the host file system.
//
// A DOS path uses "\" (or "/") as separator and may start with a drive letter,
// which the site settings map to a host directory. Each component is looked up
// case-insensitively. A path starting with "/" is a host path, used unchanged
// (components are still matched case-insensitively when the exact one is
// missing).
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Translate a DOS path to the host path of an existing entry, or (forcreate)
// to the host path an entry of that name would get: the directories must exist,
// the last component takes the spelling of an existing entry in another case,
// else the spelling given. Returns false for an unmapped drive or a missing
// directory ("path not found").
// why, when given, gets the host path that failed and the system's reason.
bool resolvepath(const std::string& dospath, std::string& hostpath, bool forcreate = false,
                 std::string* why = nullptr);
// The host directory a DOS path names, or would name once it and its missing
// parents are made: the existing directories in their spelling, the missing
// ones as given. Nothing is made (not even the default drive C:). False for
// an unmapped drive or a file where a directory must be (why as above).
bool plandirectory(const std::string& dospath, std::string& hostpath, std::string* why = nullptr);

// The host path with its components that do not exist yet in lower case: the
// directories this system makes are named so (a DOS name finds them in any
// case, and a launcher script spells them as the examples do).
std::string lowercasemissing(const std::string& hostpath);

// DOS attribute bits.
constexpr int kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04, kAttrVolume = 0x08,
              kAttrDirectory = 0x10, kAttrArchive = 0x20;

struct findentry {
  std::string name;      // as stored on the host
  std::string hostpath;  // full host path
  uint32_t size = 0;
  int attr = 0;  // DOS attribute bits
  std::time_t mtime = 0;
};

// Find first/next: every entry of the pattern's directory whose name matches
// the last component with DOS "*" and "?" rules, case-insensitively, and whose
// attributes are allowed by attr (directories only with kAttrDirectory; hidden
// = name starting with "."; read-only = not writable by us). Without
// readonly the read-only bit is never set (finding it costs a call per entry).
std::vector<findentry> dosfind(const std::string& pattern, int attr, bool readonly = true);

enum class filemode {
  read,    // existing file, reading only
  create,  // create or truncate, writing
  append,  // create when missing, writes go to the end
  update,  // random access: create when missing, never truncate
};

// How a file stood when it was opened to read: the entry the look-up found
// and the file's identity, size and times.
struct filestate {
  std::string host;
  unsigned long long dev = 0, ino = 0;
  long long size = -1, mtime = 0, ctime = 0;
  long mtimens = 0, ctimens = 0;
  bool operator==(const filestate& o) const {
    return host == o.host && dev == o.dev && ino == o.ino && size == o.size && mtime == o.mtime &&
           mtimens == o.mtimens && ctime == o.ctime && ctimens == o.ctimens;
  }
};

// A host file opened from a DOS path. Failures other than "not found" on
// read raise a fault; open() in read mode returns false when missing.
class dosfile {
 public:
  dosfile() = default;
  ~dosfile();
  dosfile(const dosfile&) = delete;
  dosfile& operator=(const dosfile&) = delete;

  // mode read: false when the file does not exist (a directory is no file);
  // any other failure to open it is a fault.
  // Other modes: a fault when the file cannot be opened or created.
  bool open(const std::string& dospath, filemode mode);
  bool isopen() const { return fd_ >= 0; }
  void close();

  long size() const;
  // Read mode: when the file was last changed, as it stood when opened.
  std::time_t openedmtime() const { return state_.mtime; }
  // Read mode: how the file stood when opened (size -1 for no plain file).
  const filestate& openedstate() const { return state_; }
  // Read up to n bytes at offset; returns the count read, short only at the
  // end (of a plain file opened to read: as it was when that read was made).
  long readat(long offset, void* buf, long n) const;
  // Write all n bytes at offset (update/create) or at the end (append).
  void writeat(long offset, const void* buf, long n);
  void write(const void* buf, long n);  // sequential
  void write(const std::string& s) { write(s.data(), static_cast<long>(s.size())); }
  const std::string& hostpath() const { return host_; }

 private:
  int fd_ = -1;
  long pos_ = 0;
  bool append_ = false;
  bool plain_ = false;  // a regular file opened to read: a short read is its end
  filestate state_;
  std::string host_;
};

// Whether a DOS path still names the file as it stood (a look-up finds the
// same entry, a plain file unchanged since): what was read of it then is
// what a read would give now. A file rewritten in place within the clock
// tick of an earlier change, keeping its size, cannot be told.
bool unchangedsince(const std::string& dospath, const filestate& was);

// Read a whole file (false when missing).
bool readwholefile(const std::string& dospath, std::string& bytes);

enum class readresult { read, missing, notregular, toolarge };
// Read a whole regular file of at most limit bytes (no device, pipe or
// directory, which may never end or block). Failures other than these raise a
// fault.
readresult readregularfile(const std::string& dospath, std::size_t limit, std::string& bytes);

// True when both DOS paths name one file (or the one a file of either name
// would become): the same directory and the same name in it, in any case.
bool samedosfile(const std::string& a, const std::string& b);

// Write a file whole or not at all: the bytes go to a new file in the same
// directory, which takes the name only once it is complete and closed. On any
// failure the old file (or none) stays and a fault is raised. An entry of that
// name that is a symbolic link is replaced, never followed; a directory on the
// way may be a link. privatefile: the site's mode for secret files ([dropfiles]
// mode, owner-only by default); otherwise a file replaced keeps its mode.
void writewholefile(const std::string& dospath, std::string_view bytes, bool privatefile = false);
// writewholefile for a host path as spelled (no component looked up in
// another case): a file of this system's own whose readers open that path.
void writehostfile(const std::string& hostpath, std::string_view bytes, bool privatefile = false);
// writewholefile for a file with secrets that is the sysop's own to share or
// not: a new one is readable by the owner only, one replaced keeps its mode.
void writesecretfile(const std::string& dospath, std::string_view bytes);

// The same for a random-access file: a copy of the current file (none when
// missing or not a plain file) with n bytes at offset (zero bytes fill a gap)
// replaces it whole.
void updatewholefile(const std::string& dospath, long offset, const void* data, long n,
                     bool privatefile = false);

}  // namespace platform
