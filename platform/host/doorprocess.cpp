#include "platform/host/doorprocess.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace platform {

namespace {

// The pipe SIGCHLD writes a byte to: [0] is watched and emptied.
int childpipe[2] = {-1, -1};

void onchild(int) {
  const int saved = errno;
  const char one = 1;
  (void)::write(childpipe[1], &one, 1);
  errno = saved;
}

// The signals whose disposition is not the default here: the runner
// ignores SIGPIPE and catches the hang-ups, and may have been started with
// some ignored. Asked of the kernel once (the SigIgn and SigCgt masks of
// /proc/self/status) rather than signal by signal; every signal when that
// cannot be read.
struct signallist {
  int count = 0;
  int sig[NSIG] = {};
};

bool maskafter(const char* text, const char* label, unsigned long long& mask) {
  const char* at = std::strstr(text, label);
  if (at == nullptr) return false;
  char* end = nullptr;
  mask = std::strtoull(at + std::strlen(label), &end, 16);
  return end != at + std::strlen(label);
}

signallist changedsignals() {
  signallist l;
  unsigned long long ignored = 0, caught = 0;
  char text[4096];
  ssize_t n = -1;
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
  }
  text[n > 0 ? n : 0] = '\0';
  const bool known = maskafter(text, "\nSigIgn:", ignored) && maskafter(text, "\nSigCgt:", caught);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig == SIGKILL || sig == SIGSTOP) continue;
    if (!known || (((ignored | caught) >> (sig - 1)) & 1) != 0) l.sig[l.count++] = sig;
  }
  return l;
}

// The door's own signals start as a fresh program's would.
void defaultsignals(const signallist& l) {
  for (int i = 0; i < l.count; ++i) ::signal(l.sig[i], SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Give fd the number want in the child, without close-on-exec.
bool placefd(int fd, int want) {
  if (fd == want) {
    const int flags = ::fcntl(fd, F_GETFD);
    return flags >= 0 && ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC) == 0;
  }
  return ::dup2(fd, want) == want;
}

// The child shares the runner's memory until its exec: its error is left
// where the runner looks once it goes on.
[[noreturn]] void childfails(volatile int* report, int err) {
  *report = err;
  ::_exit(127);
}

// In the child, between vfork and exec: only system calls, no memory of the
// runner's changed but the report (its signals are held, and no handler of
// the runner's is left when they are let in).
[[noreturn]] void becomedoor(char* const* argv, const doorchannel& c, int dirfd,
                             const std::vector<int>& closefds, const signallist& reset,
                             volatile int* report) {
  defaultsignals(reset);
  if (::setsid() < 0) childfails(report, errno);
  // A runner that dies without its ladder (SIGKILL, a crash) still hangs up.
  ::prctl(PR_SET_PDEATHSIG, SIGHUP);
  if (dirfd >= 0 && ::fchdir(dirfd) != 0) childfails(report, errno);
  for (int fd : closefds)
    if (fd != c.doorfdnumber && fd != c.doorfd) ::close(fd);
  if (c.terminal) {
    if (::ioctl(c.doorfd, TIOCSCTTY, 0) != 0) childfails(report, errno);
    for (int n = 0; n < 3; ++n)
      if (!placefd(c.doorfd, n)) childfails(report, errno);
  } else {
    // The caller is on the channel only: standard input leads nowhere, and
    // what the door prints goes where the runner's messages go (a log),
    // unless that is a socket: the caller's connection under inetd.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    struct stat st {};
    const bool errsocket = ::fstat(2, &st) != 0 || S_ISSOCK(st.st_mode);
    if (null >= 0 && c.doorfdnumber != 0) placefd(null, 0);
    if (c.doorfdnumber != 1) placefd(errsocket ? null : 2, 1);
    if (errsocket && c.doorfdnumber != 2) placefd(null, 2);
    if (!placefd(c.doorfd, c.doorfdnumber)) childfails(report, errno);
  }
  ::execvp(argv[0], argv);
  childfails(report, errno);
}

struct procinfo {
  int ppid = 0, pgid = 0, sid = 0;
  char state = '?';
};

// Every process of the system by pid, from /proc.
std::map<int, procinfo> processes() {
  std::map<int, procinfo> all;
  DIR* d = ::opendir("/proc");
  if (d == nullptr) return all;
  while (const dirent* e = ::readdir(d)) {
    const int pid = std::atoi(e->d_name);
    if (pid <= 0) continue;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char buf[512];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) continue;
    buf[n] = '\0';
    // "pid (name) state ppid pgrp session ...": the name may hold anything.
    const char* close = std::strrchr(buf, ')');
    procinfo p;
    if (close == nullptr ||
        std::sscanf(close + 1, " %c %d %d %d", &p.state, &p.ppid, &p.pgid, &p.sid) != 4)
      continue;
    all[pid] = p;
  }
  ::closedir(d);
  return all;
}

// The door's processes: its group, its session, the runner's descendants.
std::set<int> doorprocesses(int door) {
  // All of them descend from the runner, which keeps the orphans (a new
  // session holds only the leader's descendants): with no child left there is
  // none, and the machine's every process need not be read.
  siginfo_t child{};
  if (::waitid(P_ALL, 0, &child, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD) return {};
  const std::map<int, procinfo> all = processes();
  const int self = ::getpid();
  std::set<int> found;
  for (const auto& [pid, p] : all) {
    if (pid == self) continue;
    if (p.pgid == door || p.sid == door) {
      found.insert(pid);
      continue;
    }
    // Up the parents: a descendant of ours wherever it moved its group.
    int up = p.ppid;
    for (int depth = 0; up > 1 && depth < 64; ++depth) {
      if (up == self) {
        found.insert(pid);
        break;
      }
      auto it = all.find(up);
      if (it == all.end()) break;
      up = it->second.ppid;
    }
  }
  // A zombie of a parent that still runs is no process: it goes when that one does.
  for (auto it = found.begin(); it != found.end();) {
    auto p = all.find(*it);
    if (p != all.end() && p->second.state == 'Z' && p->second.ppid != self)
      it = found.erase(it);
    else
      ++it;
  }
  return found;
}

}  // namespace

int startdoor(const std::vector<std::string>& args, const doorchannel& c, int dirfd,
              const std::vector<int>& closefds, std::string& why) {
  if (args.empty()) {
    why = "no command";
    return -1;
  }
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  const signallist reset = changedsignals();
  // vfork: the door's exec does not wait for a copy of the runner's memory.
  // No signal reaches the child before it has put back the dispositions.
  sigset_t all, before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  volatile int err = 0;
  const pid_t pid = ::vfork();
  if (pid == 0) becomedoor(argv.data(), c, dirfd, closefds, reset, &err);
  const int forkerr = errno;
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (pid < 0) {
    why = std::string("fork: ") + std::strerror(forkerr);
    return -1;
  }
  if (err != 0) {
    ::waitpid(pid, nullptr, 0);
    why = args[0] + ": " + std::strerror(err);
    return -1;
  }
  return pid;
}

int catchdoorends() {
  if (childpipe[0] >= 0) return childpipe[0];
  if (::pipe2(childpipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  struct sigaction sa {};
  sa.sa_handler = onchild;
  sa.sa_flags = SA_RESTART | SA_NOCLDSTOP;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGCHLD, &sa, nullptr);
  return childpipe[0];
}

bool doorendsignalled() {
  if (childpipe[0] < 0) return false;
  char buf[64];
  bool came = false;
  while (::read(childpipe[0], buf, sizeof buf) > 0) came = true;
  return came;
}

bool reapdoor(int pid, doorexit& how) {
  bool door = false;
  for (;;) {
    int status = 0;
    const pid_t got = ::waitpid(-1, &status, WNOHANG);
    if (got <= 0) break;
    if (got != pid) continue;
    door = true;
    how.exited = WIFEXITED(status);
    how.status = how.exited ? WEXITSTATUS(status) : 0;
    how.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return door;
}

void signaldoor(int pid, int sig) {
  if (pid <= 0) return;
  ::kill(-pid, sig);
  if (sig != SIGKILL) ::kill(-pid, SIGCONT);
  for (int p : doorprocesses(pid)) {
    ::kill(p, sig);
    if (sig != SIGKILL) ::kill(p, SIGCONT);
  }
}

bool doorgone(int pid) {
  if (pid <= 0) return true;
  doorexit ignored;
  reapdoor(pid, ignored);
  return doorprocesses(pid).empty();
}

int opendirectory(const std::string& dir) {
  return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool changedir(const std::string& dir) { return ::chdir(dir.c_str()) == 0; }

std::string signalname(int sig) {
  const char* abbrev = ::sigabbrev_np(sig);
  if (abbrev != nullptr) return std::string("SIG") + abbrev;
  return "signal " + std::to_string(sig);
}

}  // namespace platform
