/*
 * Looks up environment values and the user's directories, reads files whole and creates directory
 * trees. The home look-up falls back from the environment to the password database, then to the
 * root. The file functions return 0 for success and an errno value when a system call fails.
 */
#include "platform/host/hostenv.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/host/dirlisting.h"

namespace platform {

std::string hostenv(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string homedir() {
  std::string home = hostenv("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string xdgdir(const char* var, const char* fallback) {
  const std::string v = hostenv(var);
  if (!v.empty() && v.front() == '/') return v;
  std::string home = homedir();
  // With fallback "x", a home of "/h/" gives "/h/x", and "/" gives "/x" rather than "//x".
  if (home.size() > 1 && home.back() == '/') home.pop_back();
  return (home == "/" ? std::string() : home) + "/" + fallback;
}

int readhostfile(const std::string& hostpath, std::string& bytes) {
  const int fd = ::open(hostpath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  std::string out;
  const int err = readtoend(fd, SIZE_MAX, out);
  ::close(fd);
  // The caller's bytes change only on success; a read that fails midway leaves them as they were.
  if (err == 0) bytes.swap(out);
  return err;
}

int readtoend(int fd, std::size_t limit, std::string& bytes, bool wholeread) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    bytes.append(buf, static_cast<std::size_t>(n));
    // The limit also counts what bytes held on entry, and the excess stays appended when -1 is
    // returned.
    if (bytes.size() > limit) return -1;
    if (wholeread && static_cast<std::size_t>(n) < sizeof buf) return 0;
  }
}

int makedirs(const std::string& hostpath) {
  struct stat st {};
  if (stat(hostpath.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  const auto slash = hostpath.find_last_of('/');
  // For a missing "/a/b" this makes "/a" first; a slash at index 0 ends the recursion.
  if (slash != std::string::npos && slash > 0) {
    const int err = makedirs(hostpath.substr(0, slash));
    if (err != 0) return err;
  }
  const direntrychange change = direntrychanging(hostpath, true);
  if (mkdir(hostpath.c_str(), 0755) != 0) return errno == EEXIST ? 0 : errno;
  direntrychanged(change, true);
  return 0;
}

}  // namespace platform
