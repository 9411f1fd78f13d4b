// A unique scratch directory for one test, removed with everything in it;
// optionally the current directory while it lives. Tests only.
#pragma once
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace platform {

// Gives a test its own place on disk and puts its environment back afterwards, both by scope. The
// testscratch constructor makes the directory and may enter it, helpers build paths and files
// below it, and the destructor leaves before deleting. testenv saves variables, then restores
// them.
class testscratch {
 public:
  explicit testscratch(bool enter = false) {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/txpfs.XXXXXX";
    // mkdtemp replaces the six X in place, so tmpl then holds the real name.
    if (!mkdtemp(tmpl.data())) std::abort();
    path_ = tmpl;
    chmod(path_.c_str(), 0755);
    if (enter) {
      char buf[4096];
      if (getcwd(buf, sizeof buf)) oldcwd_ = buf;
      if (chdir(path_.c_str()) != 0) std::abort();
    }
  }
  ~testscratch() {
    if (!oldcwd_.empty() && chdir(oldcwd_.c_str()) != 0) std::perror("chdir");
    // A directory the test made read-only would refuse removal of its entries, so owner
    // permissions are restored first.
    nftw(path_.c_str(), openone, 16, FTW_PHYS);
    // FTW_DEPTH gives children before their parent, which must be empty to go; FTW_PHYS does not
    // follow symbolic links.
    nftw(path_.c_str(), removeone, 16, FTW_DEPTH | FTW_PHYS);
  }
  testscratch(const testscratch&) = delete;
  testscratch& operator=(const testscratch&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

  // Make rel (and its parents) as a directory.
  std::string mkdir(const std::string& rel) const {
    std::string at = path_;
    std::size_t from = 0;
    // For a/b this makes a, then b inside it; from is then 4, past the size 3. A failure because
    // the directory exists is ignored.
    while (from <= rel.size()) {
      std::size_t to = rel.find('/', from);
      if (to == std::string::npos) to = rel.size();
      at += "/" + rel.substr(from, to - from);
      ::mkdir(at.c_str(), 0755);
      from = to + 1;
    }
    return at;
  }
  // Write a file with these bytes (the directory must exist).
  std::string file(const std::string& rel, const std::string& bytes = "") const {
    const std::string p = path_ + "/" + rel;
    // The temporary stream closes as this statement ends, so the bytes are written before
    // returning.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  static std::string read(const std::string& hostpath) {
    std::ifstream in(hostpath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  static int openone(const char* p, const struct stat*, int type, FTW*) {
    if (type == FTW_D || type == FTW_DNR) chmod(p, 0700);
    return 0;
  }
  static int removeone(const char* p, const struct stat*, int, FTW*) {
    ::remove(p);
    return 0;
  }
  std::string path_;
  std::string oldcwd_;
};

// Restores environment variables to their values at construction.
class testenv {
 public:
  explicit testenv(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      const char* v = std::getenv(n);
      saved_.push_back({n, v != nullptr, v ? v : ""});
    }
  }
  ~testenv() {
    for (const auto& s : saved_) {
      if (s.set)
        setenv(s.name.c_str(), s.value.c_str(), 1);
      else
        unsetenv(s.name.c_str());
    }
  }
  testenv(const testenv&) = delete;
  testenv& operator=(const testenv&) = delete;

 private:
  struct var {
    std::string name;
    // Tells an unset variable from an empty one; both save an empty value.
    bool set;
    std::string value;
  };
  std::vector<var> saved_;
};

}  // namespace platform
