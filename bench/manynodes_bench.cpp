// Many nodes on one machine: N tavernix processes, each with a caller on a
// socket pair, all idle at the menu prompt with no sysop's screen. Reports
// over the measured time the CPU they use together (as a percentage of one
// core), their wake-ups, the proportional memory (PSS) of each, and then the
// worst time one key takes to come back as its echo, node by node.
//   manynodes_bench [N] [SECONDS]   (defaults 1000 and 10; TX_BENCH_KEEP=1
//                                    keeps the node directory)
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/benchnode.h"

namespace fs = std::filesystem;

namespace {

constexpr double kCpuTargetPercent = 2.0;
constexpr double kPssTargetKib = 300;
constexpr double kEchoTargetMs = 5;
const char kPrompt[] = "Choose:";  // shown with its trailing blanks cut

using clk = std::chrono::steady_clock;

double msince(clk::time_point t) {
  return std::chrono::duration<double, std::milli>(clk::now() - t).count();
}

struct node {
  pid_t pid = -1;
  int caller = -1;     // our end of the socket pair
  std::string got;     // received before the prompt
  bool ready = false;  // the prompt has come
};

// Nanoseconds on a processor so far, from /proc (-1 when it cannot be read).
long long cpunanoseconds(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/schedstat");
  long long ns = -1;
  return f >> ns ? ns : -1;
}

// A field of /proc/PID/status or smaps_rollup ("voluntary_ctxt_switches:", "Pss:").
long procfield(const std::string& file, const std::string& name) {
  std::ifstream f(file);
  for (std::string line; std::getline(f, line);)
    if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + name.size());
  return -1;
}

void raisefilelimit(int want) {
  rlimit r{};
  if (::getrlimit(RLIMIT_NOFILE, &r) != 0) return;
  const rlim_t need = static_cast<rlim_t>(want);
  if (r.rlim_max < need) r.rlim_max = need;  // root may raise the hard limit
  r.rlim_cur = std::max(r.rlim_cur, need);
  if (::setrlimit(RLIMIT_NOFILE, &r) != 0) {
    ::getrlimit(RLIMIT_NOFILE, &r);
    r.rlim_cur = r.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &r);
  }
}

// Read what has arrived from every node that has not shown its prompt.
bool waitforprompts(std::vector<node>& nodes, double limitms) {
  const auto start = clk::now();
  std::size_t waiting = nodes.size();
  std::vector<pollfd> fds;
  std::vector<std::size_t> which;
  while (waiting > 0 && msince(start) < limitms) {
    fds.clear();
    which.clear();
    for (std::size_t i = 0; i < nodes.size(); ++i)
      if (!nodes[i].ready) {
        fds.push_back({nodes[i].caller, POLLIN, 0});
        which.push_back(i);
      }
    if (::poll(fds.data(), fds.size(), 200) <= 0) continue;
    for (std::size_t k = 0; k < fds.size(); ++k) {
      if (fds[k].revents == 0) continue;
      node& n = nodes[which[k]];
      char buf[4096];
      const ssize_t got = ::read(n.caller, buf, sizeof buf);
      if (got <= 0) {
        std::fprintf(stderr, "manynodes_bench: node %d ended before its prompt\n", n.pid);
        return false;
      }
      n.got.append(buf, static_cast<std::size_t>(got));
      if (n.got.find(kPrompt) != std::string::npos) {
        n.ready = true;
        n.got.clear();
        --waiting;
      }
    }
  }
  return waiting == 0;
}

// Send one key and wait for its echo; the milliseconds it took, -1 for none.
double echotime(const node& n) {
  const auto t0 = clk::now();
  if (::write(n.caller, "k", 1) != 1) return -1;
  while (msince(t0) < 5000) {
    pollfd f{n.caller, POLLIN, 0};
    if (::poll(&f, 1, 100) <= 0) continue;
    char c = 0;
    if (::read(n.caller, &c, 1) != 1) return -1;
    if (c == 'k') return msince(t0);
  }
  return -1;
}

void endnodes(std::vector<node>& nodes) {
  for (node& n : nodes)
    if (n.caller >= 0) {
      ::close(n.caller);  // the caller hangs up: each node ends as a lost carrier
      n.caller = -1;
    }
  const auto start = clk::now();
  std::size_t left = 0;
  do {
    left = 0;
    for (node& n : nodes) {
      if (n.pid < 0) continue;
      if (::waitpid(n.pid, nullptr, WNOHANG) == n.pid)
        n.pid = -1;
      else
        ++left;
    }
    if (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (left > 0 && msince(start) < 60000);
  for (node& n : nodes)
    if (n.pid > 0) {
      ::kill(n.pid, SIGKILL);
      ::waitpid(n.pid, nullptr, 0);
    }
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  const double seconds = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 10.0;
  const fs::path tavernix = benchnode::tavernixbeside("manynodes_bench");
  raisefilelimit(count + 64);
  std::signal(SIGPIPE, SIG_IGN);

  char tmpl[] = "/tmp/txmany.XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  const fs::path dir = tmpl;
  benchnode::nodeoptions o;
  o.doors = 3;
  o.prompt = kPrompt;
  o.reminder = 30000;  // nothing is due while it is measured
  o.timeout = 32000;
  benchnode::makenode(dir, o);
  benchnode::writefile(dir / "menu.asc", "(000) First  (001) Second  (002) Third\r\n");
  benchnode::writefile(dir / "tavernix.ini", "[ports]\n0 = socket 3 raw\n");
  const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TZ=UTC",
                                        "TAVERNIX_INI=" + (dir / "tavernix.ini").string(),
                                        "HOME=" + dir.string(),
                                        // the console sockets stay in the bench's directory
                                        "XDG_RUNTIME_DIR=" + dir.string()};

  std::vector<node> nodes(static_cast<std::size_t>(count));
  const auto started = clk::now();
  for (node& n : nodes) {
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
      std::perror("manynodes_bench: socketpair (file limit?)");
      endnodes(nodes);
      return 1;
    }
    n.caller = sv[0];
    n.pid = benchnode::startchild({tavernix.string(), "/Pnode.prm"}, dir, env, sv[1]);
    ::close(sv[1]);
  }
  const bool ready = waitforprompts(nodes, 300000);
  const double startms = msince(started);
  if (!ready) {
    std::fprintf(stderr, "manynodes_bench: not every node reached its prompt\n");
    endnodes(nodes);
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // all asleep at the prompt

  std::vector<long long> cpu0(nodes.size()), cpu1(nodes.size());
  std::vector<long> wake0(nodes.size()), wake1(nodes.size());
  auto sample = [&](std::vector<long long>& cpu, std::vector<long>& wakes) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const std::string p = "/proc/" + std::to_string(nodes[i].pid);
      cpu[i] = cpunanoseconds(nodes[i].pid);
      wakes[i] = procfield(p + "/status", "voluntary_ctxt_switches:");
    }
  };
  sample(cpu0, wake0);
  const auto t0 = clk::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  sample(cpu1, wake1);
  const double wallms = msince(t0);

  double cpuns = 0, wakes = 0, psstotal = 0, pssworst = 0;
  long maxwakes = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    cpuns += static_cast<double>(cpu1[i] - cpu0[i]);
    wakes += static_cast<double>(wake1[i] - wake0[i]);
    maxwakes = std::max(maxwakes, wake1[i] - wake0[i]);
    const double pss = static_cast<double>(
        procfield("/proc/" + std::to_string(nodes[i].pid) + "/smaps_rollup", "Pss:"));
    psstotal += pss;
    pssworst = std::max(pssworst, pss);
  }

  double echoworst = 0, echototal = 0;
  int noecho = 0;
  for (const node& n : nodes) {
    const double ms = echotime(n);
    if (ms < 0) {
      ++noecho;
      continue;
    }
    echototal += ms;
    echoworst = std::max(echoworst, ms);
  }
  endnodes(nodes);
  if (std::getenv("TX_BENCH_KEEP"))
    std::printf("node kept in %s\n", dir.c_str());
  else
    fs::remove_all(dir);

  const double cpupercent = 100.0 * cpuns / 1e6 / wallms;
  const double pssavg = psstotal / count;
  const double echomean = echototal / std::max(1, count - noecho);
  std::printf("%d idle nodes at the prompt (started in %.1f s), %.1f s measured\n", count,
              startms / 1000, wallms / 1000);
  std::printf("  CPU, all nodes   %8.3f %% of one core   (target under %.0f: %s)\n", cpupercent,
              kCpuTargetPercent, cpupercent < kCpuTargetPercent ? "met" : "MISSED");
  std::printf("  CPU, one node    %8.5f %% of one core\n", cpupercent / count);
  std::printf("  wake-ups         %8.3f a second a node (worst node %ld in %.0f s)\n",
              wakes / count / (wallms / 1000), maxwakes, wallms / 1000);
  std::printf("  PSS a node       %8.1f KiB mean, %.1f KiB worst (target under %.0f: %s)\n", pssavg,
              pssworst, kPssTargetKib, pssworst < kPssTargetKib ? "met" : "MISSED");
  std::printf("  echo of a key    %8.3f ms mean, %.3f ms worst (target under %.0f: %s)\n", echomean,
              echoworst, kEchoTargetMs,
              noecho == 0 && echoworst < kEchoTargetMs ? "met" : "MISSED");
  if (noecho > 0) std::printf("  %d nodes did not echo\n", noecho);
  return 0;
}
