// The door runner beside the same door run bare on the caller's socket: the
// mean echo of a key, 1 MB of door output reaching the caller, an idle
// runner's wake-ups and processor time, and its proportional memory (PSS)
// idle, right after a key and (idle-seconds 60 or more) a minute after it.
// The caller is a loopback TCP connection; the door is this program.
//   doorrunner_bench [idle-seconds [runners]]   (default 10 s, 8 runners side by side)
//   doorrunner_bench door echo|flood|idle   (the door, on descriptor 3)
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/benchnode.h"
#include "common/dorparm.h"

namespace {

namespace fs = std::filesystem;
using clk = std::chrono::steady_clock;

constexpr int kEchoes = 2000;
constexpr std::size_t kFlood = 1 << 20;
constexpr int kFloodRuns = 5;

double since(clk::time_point t) { return std::chrono::duration<double>(clk::now() - t).count(); }

// ---------------------------------------------------------------- the door

int door(const std::string& what) {
  char buf[65536];
  if (what == "echo") {
    for (;;) {
      const ssize_t n = read(3, buf, sizeof buf);
      if (n <= 0) return 0;
      if (write(3, buf, static_cast<std::size_t>(n)) != n) return 1;
    }
  }
  if (what == "flood") {
    // When it started writing, first: the caller's clock is the same one.
    const long long ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(clk::now().time_since_epoch()).count();
    if (write(3, &ns, sizeof ns) != sizeof ns) return 1;
    std::memset(buf, 'x', sizeof buf);
    for (std::size_t sent = 0; sent < kFlood;) {
      const ssize_t n = write(3, buf, std::min(sizeof buf, kFlood - sent));
      if (n <= 0) return 1;
      sent += static_cast<std::size_t>(n);
    }
    return 0;
  }
  if (what == "idle") {
    for (;;)
      if (read(3, buf, sizeof buf) <= 0) return 0;
  }
  return 2;
}

// ---------------------------------------------------------------- the caller

// A connected loopback TCP pair: the caller's end and the end the BBS hands on.
void tcppair(int& caller, int& line) {
  int port = 0;
  const int l = benchnode::loopbacklistener(1, port);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connect(caller, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::exit(1);
  line = accept4(l, nullptr, nullptr, SOCK_CLOEXEC);
  close(l);
  const int one = 1;
  setsockopt(caller, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  setsockopt(line, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

std::string self() { return fs::read_symlink("/proc/self/exe").string(); }

// A directory with the exit files of nodes 1..nodes, each a DOOR32.SYS door
// handed to a caller on socket 3 (telnet off: the bare door sees no telnet
// either).
fs::path makenode(int nodes) {
  const fs::path dir = fs::temp_directory_path() / ("doorrunner_bench." + std::to_string(getpid()));
  fs::create_directories(dir / "console");
  dorparmrecord dp;
  dp.tavernix = defaultprm();
  dp.tavernix.comport = 0;
  setfield(dp.tavernix.logfile, "");
  setfield(dp.game.name, "Bench door");
  dp.game.doortype = 18;
  setfield(dp.username, "Bench Caller");
  dp.timeleft = 600;
  dp.scrlength = 24;
  for (int node = 1; node <= nodes; ++node) {
    dp.tavernix.task = static_cast<decltype(dp.tavernix.task)>(node);
    uint8_t image[kDorparmLength];
    dp.store(image);
    benchnode::writefile(dir / ("txexit" + std::to_string(node) + ".A"),
                         std::string(reinterpret_cast<char*>(image), sizeof image));
  }
  benchnode::writefile(dir / "tavernix.ini", "[ports]\n0 = socket 3 raw\n[console]\ndir = " +
                                                 (dir / "console").string() + "\n");
  return dir;
}

// Start the door bare (its caller's line at descriptor 3) or through the
// runner of the node; returns the pid of what was started.
pid_t start(bool runner, int line, const fs::path& dir, const std::string& what, int node = 1) {
  const std::string exitfile = "txexit" + std::to_string(node) + ".A";
  const std::string me = self();
  const std::string tavernix = (fs::path(me).parent_path() / "tavernix").string();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (line == 3 ? fcntl(3, F_SETFD, 0) != 0 : dup2(line, 3) != 3) _exit(127);
  if (chdir(dir.c_str()) != 0) _exit(127);
  setenv("TAVERNIX_INI", (dir / "tavernix.ini").c_str(), 1);
  if (runner)
    execl(tavernix.c_str(), "tavernix", "--door", exitfile.c_str(), "--", me.c_str(), "door",
          what.c_str(), static_cast<char*>(nullptr));
  else
    execl(me.c_str(), me.c_str(), "door", what.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

void finish(pid_t pid, int caller) {
  shutdown(caller, SHUT_RDWR);
  close(caller);
  int status = 0;
  waitpid(pid, &status, 0);
}

bool readexactly(int fd, char* buf, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = read(fd, buf + got, n - got);
    if (r <= 0) return false;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

struct echoresult {
  double mean = 0, p50 = 0, p99 = 0;  // microseconds
};

echoresult echoes(bool runner, const fs::path& dir) {
  int caller = -1, line = -1;
  tcppair(caller, line);
  const pid_t pid = start(runner, line, dir, "echo");
  close(line);
  char c = 'k';
  // The first key waits for the door to start.
  if (write(caller, &c, 1) != 1 || !readexactly(caller, &c, 1)) std::exit(1);
  std::vector<double> us;
  for (int i = 0; i < kEchoes; ++i) {
    const auto t = clk::now();
    if (write(caller, &c, 1) != 1 || !readexactly(caller, &c, 1)) std::exit(1);
    us.push_back(since(t) * 1e6);
  }
  finish(pid, caller);
  std::sort(us.begin(), us.end());
  echoresult r;
  for (double u : us) r.mean += u / static_cast<double>(us.size());
  r.p50 = us[us.size() / 2];
  r.p99 = us[us.size() * 99 / 100];
  return r;
}

// MB/s from the door's first write to its last byte at the caller, best of a few.
double flood(bool runner, const fs::path& dir) {
  double best = 0;
  for (int run = 0; run < kFloodRuns; ++run) {
    int caller = -1, line = -1;
    tcppair(caller, line);
    const pid_t pid = start(runner, line, dir, "flood");
    close(line);
    long long started = 0;
    std::vector<char> buf(kFlood);
    if (!readexactly(caller, reinterpret_cast<char*>(&started), sizeof started) ||
        !readexactly(caller, buf.data(), kFlood))
      std::exit(1);
    const long long now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(clk::now().time_since_epoch()).count();
    best = std::max(best,
                    static_cast<double>(kFlood) / (static_cast<double>(now - started) / 1e9) / 1e6);
    finish(pid, caller);
  }
  return best;
}

long field(pid_t pid, const std::string& file, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  for (std::string l; std::getline(in, l);)
    if (l.rfind(key, 0) == 0) return std::atol(l.c_str() + key.size());
  return -1;
}

double cputicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = s.rfind(')');
  if (close == std::string::npos) return -1;
  std::vector<std::string> f;
  std::string w;
  for (char ch : s.substr(close + 2)) {
    if (ch == ' ') {
      f.push_back(w);
      w.clear();
    } else {
      w += ch;
    }
  }
  // Fields from state on: utime is the 12th, stime the 13th.
  return f.size() > 12 ? std::atof(f[11].c_str()) + std::atof(f[12].c_str()) : -1;
}

struct idleresult {
  long wakes = 0;
  double cpu = 0;  // percent of a core
};

idleresult idle(pid_t pid, double seconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long w0 = field(pid, "status", "voluntary_ctxt_switches:");
  const double c0 = cputicks(pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  idleresult r;
  r.wakes = field(pid, "status", "voluntary_ctxt_switches:") - w0;
  r.cpu = (cputicks(pid) - c0) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds * 100;
  return r;
}

// The door's pid under a runner: the runner's only child.
pid_t childof(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  pid_t kid = -1;
  in >> kid;
  return kid;
}

long psseach(const std::vector<std::pair<pid_t, int>>& runners) {
  long sum = 0;
  for (const auto& [pid, c] : runners) sum += field(pid, "smaps_rollup", "Pss:");
  return sum / static_cast<long>(runners.size());
}

// A key to the first n runners' doors; the PSS of the first n afterwards.
long keyed(const std::vector<std::pair<pid_t, int>>& runners, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (write(runners[i].second, "k", 1) != 1) std::exit(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return psseach({runners.begin(), runners.begin() + static_cast<long>(n)});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "door") return door(argv[2]);
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  const int side = argc > 2 ? std::max(1, std::atoi(argv[2])) : 8;
  signal(SIGPIPE, SIG_IGN);
  const fs::path dir = makenode(side);

  const echoresult eb = echoes(false, dir), er = echoes(true, dir);
  std::printf("echo of one key, %d keys (microseconds)   bare door   through the runner\n",
              kEchoes);
  std::printf("  mean                                  %9.1f   %9.1f   (+%.1f)\n", eb.mean, er.mean,
              er.mean - eb.mean);
  std::printf("  median                                %9.1f   %9.1f\n", eb.p50, er.p50);
  std::printf("  99th percentile                       %9.1f   %9.1f\n", eb.p99, er.p99);

  const double fb = flood(false, dir), fr = flood(true, dir);
  std::printf("1 MiB from the door to the caller (MB/s) %9.0f   %9.0f\n", fb, fr);

  int caller = -1, line = -1;
  tcppair(caller, line);
  const pid_t bare = start(false, line, dir, "idle");
  const idleresult ib = idle(bare, seconds);
  const long pssbare = field(bare, "smaps_rollup", "Pss:");
  finish(bare, caller);
  close(line);

  // One runner alone, then more beside it (they share the program's pages),
  // each on a node of its own.
  std::vector<std::pair<pid_t, int>> runners;
  tcppair(caller, line);
  runners.push_back({start(true, line, dir, "idle"), caller});
  close(line);
  const idleresult ir = idle(runners[0].first, seconds);
  const long pssone = field(runners[0].first, "smaps_rollup", "Pss:");
  const long pssdoor = field(childof(runners[0].first), "smaps_rollup", "Pss:");
  for (int i = 1; i < side; ++i) {
    tcppair(caller, line);
    runners.push_back({start(true, line, dir, "idle", i + 1), caller});
    close(line);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long pssidle = psseach(runners);
  // A key through each: what the relay runs for it is mapped again.
  const long psskeyone = keyed(runners, 1);
  const long psskey = keyed(runners, runners.size());
  std::printf("idle for %.0f s: wake-ups                %9ld   %9ld   (the runner)\n", seconds,
              ib.wakes, ir.wakes);
  std::printf("idle: share of a core (%%)               %9.4f   %9.4f\n", ib.cpu, ir.cpu);
  std::printf("PSS (KiB): the door %ld bare, %ld under a runner\n", pssbare, pssdoor);
  std::printf("  a runner idle since its start        %6ld alone   %6ld each of %d side by side\n",
              pssone, pssidle, side);
  std::printf("  right after a key                    %6ld alone   %6ld each of %d\n", psskeyone,
              psskey, side);
  if (seconds >= 60) {
    // Past the next minute's count after the key.
    std::this_thread::sleep_for(std::chrono::seconds(61));
    std::printf("  a minute after a key                           %6ld each of %d\n",
                psseach(runners), side);
  }
  for (auto& [pid, c] : runners) finish(pid, c);
  fs::remove_all(dir);
  return 0;
}
