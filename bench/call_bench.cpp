// What a call costs, side by side with a C program that does the same reads
// and writes, run the same way by the same launcher (docs/launcher.sh):
//   whole    a call through the launcher: the menu, door A, back, Q (Return to BBS)
//   menu     one menu call without the launcher: the menu, A, the exit file
//   door     the door pass for A without the launcher (the program's --door)
//   busy     CPU per tavernix run with 8 and with 64 menu calls at once, every node
//            in one directory
//   held     a new caller's first menu byte through the launcher with none and
//            with 200 of 250 nodes held by calls at the menu
//   big      a 1 MB menu file from the start to the prompt
// Callers are TCP connections on loopback; the program gets the accepted end as
// descriptor 3 ("[ports] 0 = socket 3 raw"). Medians (p50) of the runs.
//   call_bench [RUNS]   (default 40; CC names the C compiler, default cc;
//                        TX_BENCH_KEEP=1 keeps the directory)
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/benchnode.h"

namespace fs = std::filesystem;

namespace {

using clk = std::chrono::steady_clock;

const char kPrompt[] = "Your Selection ?";
const char kDoorLine[] = "In the door";

// The same I/O as a menu run and as the door runner's: the files read, the
// old exit files of the node removed, the menu in one send, the keys echoed,
// the drop file and the exit file written new and renamed; --door reads the
// exit record and starts the door on the caller's socket (no command: status
// 5 for Return to BBS, else 1).
const char* const kSameCallSource = R"(#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
static char buf[1 << 21], rec[1592], gam[293 * 2], drop[400];
static long slurp(const char* p, char* to, long max) {
  int fd = open(p, O_RDONLY | O_CLOEXEC); long n = 0, got;
  if (fd < 0) return -1;
  while (n < max && (got = read(fd, to + n, max - n)) > 0) n += got;
  close(fd); return n;
}
static void put(const char* path, const char* data, long size) {
  char temp[512]; snprintf(temp, sizeof temp, "%s.%d.new", path, (int)getpid());
  int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 || write(fd, data, size) != size || close(fd) != 0 || rename(temp, path) != 0) exit(1);
}
int main(int argc, char** argv) {
  int one = 1;
  setsockopt(3, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (argc > 2 && strcmp(argv[1], "--door") == 0) {
    if (slurp(argv[2], rec, sizeof rec) != sizeof rec) return 2;
    int i = 3; const char* dir = ".";
    for (; i < argc && argv[i][0] == '-'; ++i)
      if (strcmp(argv[i], "--dir") == 0 && i + 1 < argc) dir = argv[++i];
    if (i >= argc) return (rec[921] | rec[922]) == 0 ? 5 : 1;
    pid_t pid = fork();
    if (pid == 0) { if (chdir(dir) != 0) _exit(127); dup2(3, 0); dup2(3, 1); execv(argv[i], argv + i); _exit(127); }
    int st; waitpid(pid, &st, 0); return 0;
  }
  const char* node = argc > 2 ? argv[2] + 2 : "1";
  char path[256], old[64]; int n = snprintf(old, sizeof old, "txexit%s.", node);
  DIR* d = opendir(".");
  for (struct dirent* e; d && (e = readdir(d));) if (strncmp(e->d_name, old, n) == 0) unlink(e->d_name);
  if (d) closedir(d);
  slurp("node.prm", buf, 564);
  slurp("node.gam", gam, sizeof gam);
  snprintf(path, sizeof path, "bbs/n%s/DOOR32.SYS", node); slurp(path, buf, 4096);
  long menu = slurp("menu.asc", buf, sizeof buf - 64);
  memcpy(buf + menu, "Your Selection ? ", 17); menu += 17;
  if (write(3, buf, menu) != menu) return 1;
  char sel[8]; int k = 0;
  for (char c; k < 7 && read(3, &c, 1) == 1;) { if (write(3, &c, 1) != 1) return 1; if (c == '\r') break; sel[k++] = c; }
  sel[k] = 0;
  if (sel[0] == 'A') { memset(drop, 'd', 342); put("doors/lord/DOOR.SYS", drop, 342); }
  memcpy(rec + 766, gam + (sel[0] == 'A' ? 0 : 293), 293);
  snprintf(path, sizeof path, "txexit%s.%s", node, sel); put(path, rec, sizeof rec);
  return 0;
}
)";

// The door: one line for the caller, then back.
const char* const kDoorSource = R"(#include <unistd.h>
int main(void) { return write(1, "In the door\r\n", 13) == 13 ? 0 : 1; }
)";

void compile(const fs::path& dir, const char* name, const char* source, const fs::path& to) {
  benchnode::writefile(dir / (std::string(name) + ".c"), source);
  const char* cc = std::getenv("CC") ? std::getenv("CC") : "cc";
  const std::string cmd = std::string(cc) + " -O2 -o " + to.string() + " " +
                          (dir / (std::string(name) + ".c")).string();
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "call_bench: cannot compile %s with %s\n", name, cc);
    std::exit(1);
  }
}

// A node directory for nodes 1 to 250: one parameter and games file, a
// DOOR32.SYS caller per node, door A (DOOR.SYS, in doors/lord) and Q.
void makesite(const fs::path& dir, const std::string& menu) {
  benchnode::nodeoptions o;
  benchnode::makenode(dir, o);
  prmrecord prm = defaultprm();
  uint8_t image[kPrmLength];
  {
    std::string bytes(kPrmLength, '\0');
    FILE* f = std::fopen((dir / "node.prm").c_str(), "rb");
    if (!f || std::fread(&bytes[0], 1, kPrmLength, f) != kPrmLength) std::exit(1);
    std::fclose(f);
    prm.load(reinterpret_cast<const uint8_t*>(bytes.data()));
  }
  prm.bbstype = 5;
  prm.comport = 0;
  setfield(prm.syspath, "bbs\\n%N\\");
  prm.mintime = 0;
  prm.store(image);
  benchnode::writefile(dir / "node.prm", std::string(reinterpret_cast<char*>(image), kPrmLength));
  std::string games;
  games += benchnode::gamesrecord("The Door", "A", "doors\\lord\\", 16, "");
  games += benchnode::gamesrecord("Goodbye", "Q", "", 0, "");
  benchnode::writefile(dir / "node.gam", games);
  for (int n = 1; n <= 250; ++n) {
    fs::create_directories(dir / "bbs" / ("n" + std::to_string(n)));
    benchnode::writefile(dir / "bbs" / ("n" + std::to_string(n)) / "DOOR32.SYS",
                         "2\r\n3\r\n38400\r\nBench BBS\r\n1\r\nBench Caller\r\nBench\r\n10\r\n"
                         "600\r\n1\r\n" +
                             std::to_string(n) + "\r\n");
  }
  fs::create_directories(dir / "doors" / "lord");
  benchnode::writefile(dir / "menu.asc", menu);
  benchnode::writefile(dir / "tavernix.ini", "[ports]\n0 = socket 3 raw\n");
}

struct listener {
  int fd = -1, port = 0;
  listener() { fd = benchnode::loopbacklistener(512, port); }
  // A connected pair: the caller's end and the server's.
  void connectpair(int& caller, int& server) const {
    caller = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(caller, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      std::perror("call_bench: connect");
      std::exit(1);
    }
    const int one = 1;
    ::setsockopt(caller, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    server = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
  }
};

// Read from fd until the text has come (true) or the line closes.
bool until(int fd, const char* what, std::string& got) {
  char b[65536];
  for (;;) {
    if (got.find(what) != std::string::npos) return true;
    const ssize_t n = ::read(fd, b, sizeof b);
    if (n <= 0) return false;
    got.append(b, static_cast<std::size_t>(n));
  }
}

void drainclosed(int fd) {
  char b[4096];
  while (::read(fd, b, sizeof b) > 0) {
  }
}

double seconds(clk::time_point a, clk::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

double cpuofchildren() {
  rusage ru{};
  ::getrusage(RUSAGE_CHILDREN, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct sample {
  double wall, cpu;
};

void waitok(pid_t pid, const char* what) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "call_bench: %s ended with status %d\n", what, status);
    std::exit(1);
  }
}

// One timed run: the program started with a caller on the line; done()
// waits for it and gives its wall time and its CPU.
struct timedrun {
  int caller = -1;
  pid_t pid = -1;
  double cpu0 = 0;
  clk::time_point t0;
  timedrun(const listener& l, const fs::path& dir, const std::vector<std::string>& e,
           const std::vector<std::string>& argv) {
    int server = -1;
    l.connectpair(caller, server);
    cpu0 = cpuofchildren();
    t0 = clk::now();
    pid = benchnode::startchild(argv, dir, e, server);
    ::close(server);
  }
  sample done(const char* what) {
    waitok(pid, what);
    const auto t1 = clk::now();
    ::close(caller);
    return {seconds(t0, t1), cpuofchildren() - cpu0};
  }
};

// A whole call through the launcher: menu, A, the door's line, menu, Q.
sample wholecall(const listener& l, const fs::path& dir, const std::vector<std::string>& e,
                 const fs::path& launcher) {
  timedrun run(l, dir, e, {"/bin/sh", launcher.string(), "1"});
  std::string got;
  bool ok = until(run.caller, kPrompt, got);
  ok = ok && ::write(run.caller, "A\r", 2) == 2 && until(run.caller, kDoorLine, got);
  got.erase(0, got.find(kDoorLine));
  ok = ok && until(run.caller, kPrompt, got) && ::write(run.caller, "Q\r", 2) == 2;
  drainclosed(run.caller);
  const sample s = run.done("the launcher");
  if (!ok) {
    std::fprintf(stderr, "call_bench: the whole call went wrong: %s\n", got.c_str());
    std::exit(1);
  }
  return s;
}

// One menu call: the program with the caller on descriptor 3, A picked.
sample menucall(const listener& l, const fs::path& dir, const std::vector<std::string>& e,
                const std::string& program, const std::string& node) {
  timedrun run(l, dir, e, {program, "/Pnode.prm", "/N" + node});
  std::string got;
  if (!until(run.caller, kPrompt, got) || ::write(run.caller, "A\r", 2) != 2) {
    std::fprintf(stderr, "call_bench: no prompt from %s\n", program.c_str());
    std::exit(1);
  }
  drainclosed(run.caller);
  return run.done(program.c_str());
}

// One door pass as the launcher runs it for A: the program's --door on the
// exit file a menu call left, the door's line to the caller.
sample doorpass(const listener& l, const fs::path& dir, const std::vector<std::string>& e,
                const std::string& program) {
  timedrun run(l, dir, e,
               {program, "--door", "txexit1.A", "--dir", (dir / "doors" / "lord").string(),
                "./lord", "n1/DOOR32.SYS"});
  std::string got;
  if (!until(run.caller, kDoorLine, got)) {
    std::fprintf(stderr, "call_bench: no door line from %s\n", program.c_str());
    std::exit(1);
  }
  return run.done(program.c_str());  // the caller stays on the line
}

// Every node 1..count at once, rounds times: CPU per run.
double busycpu(const listener& l, const fs::path& dir, const std::vector<std::string>& e,
               const std::string& program, int count, int rounds) {
  const double cpu0 = cpuofchildren();
  for (int r = 0; r < rounds; ++r) {
    std::vector<int> callers;
    std::vector<pid_t> pids;
    for (int n = 1; n <= count; ++n) {
      int caller = -1, server = -1;
      l.connectpair(caller, server);
      pids.push_back(
          benchnode::startchild({program, "/Pnode.prm", "/N" + std::to_string(n)}, dir, e, server));
      ::close(server);
      callers.push_back(caller);
    }
    for (int c : callers) {
      std::string got;
      if (!until(c, kPrompt, got) || ::write(c, "A\r", 2) != 2) {
        std::fprintf(stderr, "call_bench: a busy node gave no prompt\n");
        std::exit(1);
      }
    }
    for (std::size_t i = 0; i < callers.size(); ++i) {
      drainclosed(callers[i]);
      waitok(pids[i], program.c_str());
      ::close(callers[i]);
    }
  }
  return (cpuofchildren() - cpu0) / (count * rounds);
}

// A new caller through the launcher (auto, 250 nodes): the first byte.
double firstbyte(const listener& l, const fs::path& dir, const std::vector<std::string>& e,
                 const fs::path& launcher) {
  int caller = -1, server = -1;
  l.connectpair(caller, server);
  const auto t0 = clk::now();
  const pid_t pid = benchnode::startchild({"/bin/sh", launcher.string(), "auto"}, dir, e, server);
  ::close(server);
  char b[256];
  const ssize_t n = ::read(caller, b, sizeof b);
  const auto t1 = clk::now();
  ::close(caller);  // the caller hangs up
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (n <= 0 || std::string(b, static_cast<std::size_t>(n)).find("busy") != std::string::npos) {
    std::fprintf(stderr, "call_bench: no node for a new caller\n");
    std::exit(1);
  }
  return seconds(t0, t1);
}

// target 0: a figure with no target.
void report(const char* what, const sample& tx, const sample& c, double target) {
  const double w = tx.wall / c.wall, u = tx.cpu / c.cpu;
  std::printf(
      "%s\n  tavernix   %8.3f ms wall %8.3f ms CPU\n  C same I/O %8.3f ms wall %8.3f ms CPU\n"
      "  ratio      %8.2f wall %8.2f CPU",
      what, tx.wall * 1000, tx.cpu * 1000, c.wall * 1000, c.cpu * 1000, w, u);
  if (target > 0)
    std::printf(" (target within %.2f: %s)", target, w <= target && u <= target ? "met" : "MISSED");
  std::printf("\n");
}

sample medianof(const std::vector<sample>& v) {
  std::vector<double> w, c;
  for (const sample& s : v) {
    w.push_back(s.wall);
    c.push_back(s.cpu);
  }
  return {median(w), median(c)};
}

// The environment of a call in d: the program as the launcher's tavernix.
std::vector<std::string> environment(const fs::path& d, const fs::path& program, int nodes) {
  return std::vector<std::string>{"PATH=/usr/bin:/bin",
                                  "TZ=UTC",
                                  "TAVERNIX_INI=" + (d / "tavernix.ini").string(),
                                  "HOME=" + d.string(),
                                  "TAVERNIX=" + program.string(),
                                  "TAVERNIX_PRM=node.prm",
                                  "DOORS=" + (d / "doors").string(),
                                  "TAVERNIX_NODES=" + std::to_string(nodes)};
}

// The node of a call, the C program built beside it.
void makecallsite(const fs::path& root, const std::string& menu) {
  makesite(root / "node", menu);
  compile(root, "samecall", kSameCallSource, root / "samecall");
  compile(root, "door", kDoorSource, root / "node" / "doors" / "lord" / "lord");
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  const fs::path tavernix = benchnode::tavernixbeside("call_bench");
  const fs::path launcher = fs::path(TX_SOURCE_DIR) / "docs" / "launcher.sh";
  // For timing one call from outside (a whole-process timer): "--make ROOT" makes the
  // node, "--one ROOT whole|menu|door tavernix|c" runs one call on it (door:
  // the pass for A, on the exit file a menu call left).
  if (argc > 2 && std::string(argv[1]) == "--make") {
    makecallsite(argv[2], "(A) The Door   (Q) Goodbye\r\n");
    return 0;
  }
  if (argc > 4 && std::string(argv[1]) == "--one") {
    const fs::path root = argv[2], dir = root / "node";
    const fs::path program = std::string(argv[4]) == "c" ? root / "samecall" : tavernix;
    const listener one;
    if (std::string(argv[3]) == "whole")
      wholecall(one, dir, environment(dir, program, 8), launcher);
    else if (std::string(argv[3]) == "door")
      doorpass(one, dir, environment(dir, program, 8), program.string());
    else
      menucall(one, dir, environment(dir, program, 8), program.string(), "1");
    return 0;
  }
  const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 40;
  char tmpl[] = "/tmp/txcall.XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  const fs::path root = tmpl, dir = root / "node", big = root / "big";
  std::string menu;
  for (int i = 0; i < 20; ++i)
    menu += "(A) The Door   (Q) Goodbye   line " + std::to_string(i) + "\r\n";
  makecallsite(root, menu);
  std::string bigmenu;
  while (bigmenu.size() < (1u << 20)) bigmenu += std::string(126, 'x') + "\r\n";
  makesite(big, bigmenu);
  const fs::path samecall = root / "samecall";
  const listener l;

  // A whole call and one menu call, each side by side, interleaved.
  const auto txenv = environment(dir, tavernix, 8), cenv = environment(dir, samecall, 8);
  for (int i = 0; i < 3; ++i) {
    wholecall(l, dir, txenv, launcher);
    wholecall(l, dir, cenv, launcher);
  }
  std::vector<sample> txwhole, cwhole, txmenu, cmenu, txdoor, cdoor;
  for (int i = 0; i < runs; ++i) {
    txwhole.push_back(wholecall(l, dir, txenv, launcher));
    cwhole.push_back(wholecall(l, dir, cenv, launcher));
    txmenu.push_back(menucall(l, dir, txenv, tavernix.string(), "1"));
    txdoor.push_back(doorpass(l, dir, txenv, tavernix.string()));  // on the exit file just left
    cmenu.push_back(menucall(l, dir, cenv, samecall.string(), "1"));
    cdoor.push_back(doorpass(l, dir, cenv, samecall.string()));
  }
  report("whole call through the launcher (menu, door A, back, Q)", medianof(txwhole),
         medianof(cwhole), 1.05);
  report("one menu call (menu, A, drop file, exit file)", medianof(txmenu), medianof(cmenu), 1.15);
  // The runner gives the door a terminal of its own and relays it; the C
  // program hands the door the caller's socket itself.
  report("one door pass for A (--door: the door started, its line, back)", medianof(txdoor),
         medianof(cdoor), 0);

  // CPU per run with many nodes busy in one directory.
  const int rounds = std::max(2, runs / 4);
  const double at8 = busycpu(l, dir, txenv, tavernix.string(), 8, rounds * 8);
  const double at64 = busycpu(l, dir, txenv, tavernix.string(), 64, rounds);
  const double c8 = busycpu(l, dir, cenv, samecall.string(), 8, rounds * 8);
  const double c64 = busycpu(l, dir, cenv, samecall.string(), 64, rounds);
  std::printf(
      "CPU per menu run, all nodes in one directory (%d runs each)\n"
      "  tavernix   %8.3f ms at 8 at once %8.3f ms at 64 at once, ratio %.2f "
      "(target within 1.2: %s)\n  C same I/O %8.3f ms at 8 at once %8.3f ms at 64\n",
      rounds * 64, at8 * 1000, at64 * 1000, at64 / at8, at64 / at8 <= 1.2 ? "met" : "MISSED",
      c8 * 1000, c64 * 1000);

  // A new caller's first byte through the launcher, with none and 200 of 250 held.
  const auto heldenv = environment(dir, tavernix, 250);
  std::vector<double> none, held;
  for (int i = 0; i < runs; ++i) none.push_back(firstbyte(l, dir, heldenv, launcher));
  std::vector<int> holders;
  std::vector<pid_t> holding;
  for (int i = 0; i < 200; ++i) {
    int caller = -1, server = -1;
    l.connectpair(caller, server);
    holding.push_back(
        benchnode::startchild({"/bin/sh", launcher.string(), "auto"}, dir, heldenv, server));
    ::close(server);
    std::string got;
    if (!until(caller, kPrompt, got)) {
      std::fprintf(stderr, "call_bench: a holding call got no menu\n");
      return 1;
    }
    holders.push_back(caller);
  }
  for (int i = 0; i < std::min(runs, 49); ++i) held.push_back(firstbyte(l, dir, heldenv, launcher));
  for (int c : holders) ::close(c);
  for (pid_t p : holding) ::waitpid(p, nullptr, 0);
  const double n50 = median(none), h50 = median(held);
  std::printf(
      "first menu byte of a new caller through the launcher (p50)\n"
      "  no node held %8.3f ms, 200 of 250 held %8.3f ms, ratio %.2f (target within 1.5: %s)\n",
      n50 * 1000, h50 * 1000, h50 / n50, h50 / n50 <= 1.5 ? "met" : "MISSED");

  // A 1 MB menu to the prompt.
  const auto bigenv = environment(big, tavernix, 8);
  std::vector<double> bigtimes;
  for (int i = 0; i < runs; ++i) {
    int caller = -1, server = -1;
    l.connectpair(caller, server);
    const auto t0 = clk::now();
    const pid_t pid =
        benchnode::startchild({tavernix.string(), "/Pnode.prm", "/N1"}, big, bigenv, server);
    ::close(server);
    std::string got;
    if (!until(caller, kPrompt, got)) return 1;
    bigtimes.push_back(seconds(t0, clk::now()));
    ::close(caller);
    ::waitpid(pid, nullptr, 0);
  }
  const double b50 = median(bigtimes);
  std::printf(
      "1 MB menu from the start to the prompt on loopback (p50)\n"
      "  %8.3f ms (target under 8: %s)\n",
      b50 * 1000, b50 < 0.008 ? "met" : "MISSED");

  if (std::getenv("TX_BENCH_KEEP"))
    std::printf("kept in %s\n", root.c_str());
  else
    fs::remove_all(root);
  return 0;
}
