// A one-shot hand-off as a whole process: tavernix reads a parameter file, a
// games file of 10,000 records and an Opus caller file, and writes DOOR.SYS
// and its exit file. Timed against two minimal C programs: one that only
// reads the same three files, and one that also writes an exit file and a
// drop file of the same sizes the way tavernix does (a new file beside the
// old, renamed over it). Reports the ratio of the median times to each and
// the peak memory (getrusage of the children).
//   handoff_bench [RUNS]     (default 40; CC names the C compiler, default cc;
//                            TX_BENCH_KEEP=1 keeps the node directory)
#include <fcntl.h>
#include <sys/resource.h>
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
#include <vector>

#include "bench/benchnode.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDoors = 10000;
constexpr double kRatioTarget = 3.0;
constexpr double kSameIoRatioTarget = 1.3;
constexpr double kMemoryTargetMiB = 8.0;

const char* const kBaselineSource = R"(#include <stdio.h>
static char buf[65536];
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    FILE* f = fopen(argv[i], "rb");
    if (!f) return 1;
    while (fread(buf, 1, sizeof buf, f) > 0) {
    }
    fclose(f);
  }
  return 0;
}
)";

// argv: the files to read, then pairs of a file to write whole and its size.
const char* const kSameIoSource = R"(#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
static char buf[65536];
static int put(const char* path, long size) {
  char temp[4096];
  snprintf(temp, sizeof temp, "%s.%d.new", path, (int)getpid());
  int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return 1;
  for (long done = 0; done < size;) {
    long n = size - done < (long)sizeof buf ? size - done : (long)sizeof buf;
    if (write(fd, buf, (size_t)n) != n) return 1;
    done += n;
  }
  if (close(fd) != 0) return 1;
  return rename(temp, path) != 0;
}
int main(int argc, char** argv) {
  int i = 1;
  for (; i + 1 < argc && argv[i][0] != '-'; ++i) {
    int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    while (read(fd, buf, sizeof buf) > 0) {
    }
    close(fd);
  }
  for (++i; i + 1 < argc; i += 2)
    if (put(argv[i], atol(argv[i + 1]))) return 1;
  return 0;
}
)";

void compilebaseline(const fs::path& dir, const char* name, const char* source) {
  benchnode::writefile(dir / (std::string(name) + ".c"), source);
  const char* cc = std::getenv("CC") ? std::getenv("CC") : "cc";
  const std::string compile = std::string(cc) + " -O2 -o " + (dir / name).string() + " " +
                              (dir / (std::string(name) + ".c")).string();
  if (std::system(compile.c_str()) != 0) {
    std::fprintf(stderr, "handoff_bench: cannot compile the C baseline %s with %s\n", name, cc);
    fs::remove_all(dir);
    std::exit(1);
  }
}

struct runresult {
  double seconds;
  long maxrsskib;
};

runresult runchild(const std::vector<std::string>& argv, const fs::path& cwd,
                   const std::vector<std::string>& env) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = benchnode::startchild(argv, cwd, env);
  int status = 0;
  rusage ru{};
  ::wait4(pid, &status, 0, &ru);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "handoff_bench: %s failed (status %d)\n", argv[0].c_str(), status);
    std::exit(1);
  }
  return {std::chrono::duration<double>(end - start).count(), ru.ru_maxrss};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
  const fs::path tavernix = benchnode::tavernixbeside("handoff_bench");

  char tmpl[] = "/tmp/txbench.XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  const fs::path dir = tmpl;
  benchnode::nodeoptions node;
  node.doors = kDoors;
  const std::string option = benchnode::makenode(dir, node);

  compilebaseline(dir, "baseline", kBaselineSource);
  compilebaseline(dir, "sameio", kSameIoSource);

  const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TZ=UTC",
                                        "TAVERNIX_INI=" + (dir / "tavernix.ini").string(),
                                        "HOME=" + dir.string()};
  const std::vector<std::string> door = {tavernix.string(), "/Pnode.prm", "/S" + option};
  const std::vector<std::string> base = {(dir / "baseline").string(), "node.prm", "node.gam",
                                         "lastus01.dat"};
  std::vector<std::string> sameio = base;
  sameio[0] = (dir / "sameio").string();

  runchild(door, dir, env);
  const fs::path dropfile = dir / "doors" / "DOOR.SYS", exitfile = dir / ("txexit1." + option);
  if (!fs::exists(dropfile) || !fs::exists(exitfile)) {
    std::fprintf(stderr, "handoff_bench: the hand-off wrote no DOOR.SYS or exit file\n");
    fs::remove_all(dir);
    return 1;
  }
  // The same writes, beside the ones of tavernix in the same directories.
  sameio.insert(sameio.end(), {"-", "doors/SAMEIO.SYS", std::to_string(fs::file_size(dropfile)),
                               "sameio.x", std::to_string(fs::file_size(exitfile))});
  for (int i = 0; i < 3; ++i) {
    runchild(door, dir, env);
    runchild(base, dir, env);
    runchild(sameio, dir, env);
  }

  std::vector<double> doortimes, basetimes, sameiotimes;
  long doormem = 0, basemem = 0;
  for (int i = 0; i < runs; ++i) {
    const runresult d = runchild(door, dir, env);
    const runresult b = runchild(base, dir, env);
    sameiotimes.push_back(runchild(sameio, dir, env).seconds);
    doortimes.push_back(d.seconds);
    basetimes.push_back(b.seconds);
    doormem = std::max(doormem, d.maxrsskib);
    basemem = std::max(basemem, b.maxrsskib);
  }
  if (std::getenv("TX_BENCH_KEEP"))
    std::printf("node kept in %s\n", dir.c_str());
  else
    fs::remove_all(dir);

  const double dt = benchnode::median(doortimes), bt = benchnode::median(basetimes),
               st = benchnode::median(sameiotimes);
  const double ratio = dt / bt, sameioratio = dt / st;
  const double doormib = static_cast<double>(doormem) / 1024.0;
  std::printf("one-shot hand-off, %d doors, %d runs each (median)\n", kDoors, runs);
  std::printf("  tavernix      %8.3f ms   peak %6.2f MiB\n", dt * 1000, doormib);
  std::printf("  C baseline    %8.3f ms   peak %6.2f MiB\n", bt * 1000,
              static_cast<double>(basemem) / 1024.0);
  std::printf("  C same I/O    %8.3f ms   (reads them, writes the two files whole)\n", st * 1000);
  std::printf("  ratio         %8.2f      to the reader (target within %.0f: %s)\n", ratio,
              kRatioTarget, ratio <= kRatioTarget ? "met" : "MISSED");
  std::printf("  ratio         %8.2f      to the same I/O (target within %.1f: %s)\n", sameioratio,
              kSameIoRatioTarget, sameioratio <= kSameIoRatioTarget ? "met" : "MISSED");
  std::printf("  peak memory   %8.2f MiB  (target under %.0f MiB: %s)\n", doormib, kMemoryTargetMiB,
              doormib < kMemoryTargetMiB ? "met" : "MISSED");
  return 0;
}
