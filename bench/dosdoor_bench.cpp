// A DOS door under DOSBox behind the door runner: the time from the caller's
// pick at the menu to the door's first byte (launcher, menu, runner and
// DOSBox), the processor a door waiting for a key costs with the documented
// cycles, and what the runner adds to DOSBox alone (DOSBox started by the
// benchmark itself on a loopback port of its own, with the same settings).
//   dosdoor_bench [runs] [idle seconds]   (default 5 and 5)
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/benchnode.h"

namespace {

namespace fs = std::filesystem;
using benchnode::median;
using benchnode::writefile;

double nowms() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string readfile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "dosdoor_bench: %s\n", why.c_str());
  std::exit(1);
}

// Read fd until text arrives (true) or limitms pass.
bool readuntil(int fd, const std::string& text, std::string& seen, int limitms = 20000) {
  const double end = nowms() + limitms;
  while (seen.find(text) == std::string::npos) {
    const double left = end - nowms();
    if (left <= 0) return false;
    pollfd f{fd, POLLIN, 0};
    if (poll(&f, 1, static_cast<int>(left)) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    seen.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

void sendtext(int fd, const std::string& s) {
  if (write(fd, s.data(), s.size()) != static_cast<ssize_t>(s.size())) fail("send failed");
}

// CPU seconds of a process so far (user + system).
double cpuof(int pid) {
  const std::string stat = readfile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream in(stat.substr(close + 2));
  std::string field;
  unsigned long utime = 0, stime = 0;
  for (int i = 3; i <= 13 && in >> field; ++i) {
  }
  in >> utime >> stime;
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The first process whose parent is parent and whose name is comm; 0 if none.
int childnamed(int parent, const std::string& comm) {
  int found = 0;
  DIR* d = opendir("/proc");
  while (const dirent* e = d ? readdir(d) : nullptr) {
    const int pid = std::atoi(e->d_name);
    if (pid <= 0) continue;
    const std::string stat = readfile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    int ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %*c %d", &ppid) == 1 && ppid == parent &&
        stat.substr(open + 1, close - open - 1) == comm) {
      found = pid;
      break;
    }
  }
  if (d) closedir(d);
  return found;
}

template <class R>
void store(const fs::path& p, const R& record, std::size_t length) {
  std::vector<uint8_t> bytes(length);
  record.store(bytes.data());
  writefile(p, std::string(bytes.begin(), bytes.end()));
}

// A node in dir: an Opus caller on COM1 (a raw socket on descriptor 3) with
// the DOS door D (TXTEST behind START.BAT, DOOR.SYS per node) and G, back to
// the BBS.
void makenode(const fs::path& dir) {
  fs::create_directories(dir / "doors/dos");
  benchnode::nodeoptions o;
  o.prompt = "Choose: ";
  benchnode::makenode(dir, o);
  const std::string image = readfile(dir / "node.prm");
  prmrecord prm;
  prm.load(reinterpret_cast<const uint8_t*>(image.data()));
  prm.comport = 0;
  prm.locked = 115200;
  prm.mintime = 0;
  setfield(prm.logfile, "node.txt");
  store(dir / "node.prm", prm, kPrmLength);
  writefile(dir / "node.gam", benchnode::gamesrecord("Door D", "D", "doors\\dos\\n%N\\", 16, "") +
                                  benchnode::gamesrecord("Door G", "G", "", 0, ""));
  writefile(dir / "menu.asc", "(D) Dungeon  (G) Goodbye\r\n");
  writefile(dir / "tavernix.ini", "[ports]\n0 = socket 3 raw\n");
  writefile(dir / "doors/dos/TXTEST.COM", readfile(fs::path(TX_DOS_DIR) / "TXTEST.COM"));
  writefile(dir / "doors/dos/START.BAT", "@echo off\r\nTXTEST N%1\\DOOR.SYS\r\n");
  const std::string conf = readfile(fs::path(TX_SOURCE_DIR) / "docs/dos/dosbox.conf");
  writefile(dir / "doors/dosbox.conf", conf);
  // The same with every cycle the host gives, to show what the setting saves.
  writefile(dir / "doors/max.conf", conf + "[cpu]\ncycles=max\n");
}

struct caller {
  int mine = -1, theirs = -1;
  caller() {
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) fail("socketpair");
    mine = sv[0];
    theirs = sv[1];
  }
  ~caller() {
    close(mine);
    if (theirs >= 0) close(theirs);
  }
};

std::vector<std::string> environment() {
  std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin", "TZ=UTC",
                                  "HOME=" + fs::temp_directory_path().string()};
  return env;
}

int waitfor(int pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

struct idlecost {
  double dosbox = 0, runner = 0;  // per cent of a core
};

// CPU of DOSBox (and of the runner, when given) over seconds.
idlecost idle(int dosbox, int runner, double seconds) {
  const double d0 = cpuof(dosbox), r0 = runner ? cpuof(runner) : 0, t0 = nowms();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double span = (nowms() - t0) / 1000;
  idlecost c;
  c.dosbox = 100 * (cpuof(dosbox) - d0) / span;
  if (runner) c.runner = 100 * (cpuof(runner) - r0) / span;
  return c;
}

// One call through the launcher: the milliseconds from the pick to the
// door's first byte. Keeps the exit file of the pick as keep.
double launchercall(const fs::path& dir, const fs::path& tavernix, const fs::path& keep) {
  caller c;
  std::vector<std::string> env = environment();
  env.push_back("TAVERNIX=" + tavernix.string());
  env.push_back("TAVERNIX_PRM=node.prm");
  env.push_back("DOORS=" + (dir / "doors").string());
  const int pid = benchnode::startchild(
      {"/bin/sh", std::string(TX_SOURCE_DIR) + "/docs/launcher.sh", "1"}, dir, env, c.theirs);
  close(c.theirs);
  c.theirs = -1;
  std::string seen;
  if (!readuntil(c.mine, "Choose:", seen)) fail("no menu: " + seen);
  const double picked = nowms();
  sendtext(c.mine, "d\r");
  if (!readuntil(c.mine, "Hello,", seen)) fail("no greeting: " + seen);
  const double first = nowms() - picked;
  fs::copy_file(dir / "txexit1.D", keep, fs::copy_options::overwrite_existing);
  readuntil(c.mine, "Press a key: ", seen);
  sendtext(c.mine, "x");
  seen.clear();
  if (!readuntil(c.mine, "Choose:", seen)) fail("no menu after the door: " + seen);
  sendtext(c.mine, "g\r");
  waitfor(pid);
  return first;
}

// The runner alone on the kept exit file: milliseconds from its start to the
// door's first byte; the idle cost of the door while it waits, when asked.
double runnercall(const fs::path& dir, const fs::path& tavernix, const fs::path& keep,
                  double idleseconds, idlecost* cost, const std::string& conf = "doors/dosbox.conf",
                  const std::string& command = "START.BAT %N") {
  fs::copy_file(keep, dir / "txexit1.D", fs::copy_options::overwrite_existing);
  caller c;
  const double started = nowms();
  const int pid = benchnode::startchild(
      {tavernix.string(), "--door", "txexit1.D", "--dir", "doors/dos", "--dosbox", conf, command},
      dir, environment(), c.theirs);
  close(c.theirs);
  c.theirs = -1;
  std::string seen;
  if (!readuntil(c.mine, "Hello,", seen)) fail("runner: no greeting: " + seen);
  const double first = nowms() - started;
  readuntil(c.mine, "Press a key: ", seen);
  if (cost) *cost = idle(childnamed(pid, "dosbox"), pid, idleseconds);
  sendtext(c.mine, "x");
  waitfor(pid);
  return first;
}

// DOSBox alone, as the runner would start it, on a port of the benchmark's.
double dosboxcall(const fs::path& dir, double idleseconds, idlecost* cost) {
  int port = 0;
  const int lfd = benchnode::loopbacklistener(1, port);
  std::string conf = readfile(dir / "dosbox1.conf");
  const std::size_t at = conf.find("port:");
  conf.replace(at, conf.find(' ', at) - at, "port:" + std::to_string(port));
  writefile(dir / "alone.conf", conf);
  std::vector<std::string> env = environment();
  env.push_back("SDL_VIDEODRIVER=dummy");
  env.push_back("SDL_AUDIODRIVER=dummy");
  const double started = nowms();
  const int pid =
      benchnode::startchild({"/usr/bin/dosbox", "-conf", (dir / "doors/dosbox.conf").string(),
                             "-conf", (dir / "alone.conf").string(), "-noconsole", "-exit"},
                            dir / "doors/dos", env);
  pollfd f{lfd, POLLIN, 0};
  if (poll(&f, 1, 20000) <= 0) fail("DOSBox did not dial");
  const int fd = accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC);
  close(lfd);
  sendtext(fd, std::string(1, '\0'));
  std::string seen;
  if (!readuntil(fd, "Hello,", seen)) fail("DOSBox alone: no greeting");
  const double first = nowms() - started;
  readuntil(fd, "Press a key: ", seen);
  if (cost) *cost = idle(pid, 0, idleseconds);
  sendtext(fd, "x");
  waitfor(pid);
  close(fd);
  return first;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const double idleseconds = argc > 2 ? std::atof(argv[2]) : 5.0;
  signal(SIGPIPE, SIG_IGN);
  const fs::path tavernix = benchnode::tavernixbeside("dosdoor_bench");
  if (access("/usr/bin/dosbox", X_OK) != 0) fail("/usr/bin/dosbox is not installed");
  if (!fs::exists(fs::path(TX_DOS_DIR) / "TXTEST.COM")) fail("TXTEST.COM is not built (nasm)");
  const fs::path dir = fs::temp_directory_path() / ("dosdoor_bench." + std::to_string(getpid()));
  makenode(dir);
  const fs::path keep = dir / "keep.D";

  std::vector<double> pick, runner, alone;
  idlecost withrunner, withoutrunner;
  for (int i = 0; i < runs; ++i) pick.push_back(launchercall(dir, tavernix, keep));
  for (int i = 0; i < runs; ++i) {
    runner.push_back(runnercall(dir, tavernix, keep, idleseconds, i == 0 ? &withrunner : nullptr));
    alone.push_back(dosboxcall(dir, idleseconds, i == 0 ? &withoutrunner : nullptr));
  }
  idlecost polling, pollingmax;
  runnercall(dir, tavernix, keep, idleseconds, &polling, "doors/dosbox.conf",
             "TXTEST N%N\\DOOR.SYS /B");
  runnercall(dir, tavernix, keep, idleseconds, &pollingmax, "doors/max.conf",
             "TXTEST N%N\\DOOR.SYS /B");
  std::printf("DOS door (TXTEST.COM) under DOSBox, docs/dos/dosbox.conf (cycles=3000), %d runs\n",
              runs);
  std::printf("  pick at the menu to the door's first byte: median %.0f ms, worst %.0f ms\n",
              median(pick), *std::max_element(pick.begin(), pick.end()));
  std::printf("  start to first byte: runner + DOSBox %.0f ms, DOSBox alone %.0f ms (medians)\n",
              median(runner), median(alone));
  std::printf(
      "  door waiting for a key, %.0f s: DOSBox %.1f%% of a core behind the runner, "
      "%.1f%% alone; the runner %.2f%%\n",
      idleseconds, withrunner.dosbox, withoutrunner.dosbox, withrunner.runner);
  std::printf(
      "  a door polling for its key without a halt (TXTEST /B): DOSBox %.1f%% of a core, "
      "%.1f%% with cycles=max\n",
      polling.dosbox, pollingmax.dosbox);
  fs::remove_all(dir);
  return 0;
}
