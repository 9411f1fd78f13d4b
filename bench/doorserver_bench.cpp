// The door server as whole calls: tavernix started on one end of a socket
// pair as the launcher starts it, the caller on the other end.
//   - connect to the first byte of the menu: an rlogin caller of another
//     board (handshake, system password check, his row) and a telnet caller
//     through the logon (name, password, his row), each with the database
//     read and the yescrypt check inside the time;
//   - 200 callers at once on 200 nodes, all the same caller: every logon
//     counted, no "database is locked", and the minutes of every call's end
//     counted once (each call is moved a minute into the past first);
//   - a logon with 10,000 callers in the database against one with 10.
//   doorserver_bench [RUNS]   (default 40; TX_BENCH_KEEP=1 keeps the board)
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/benchnode.h"
#include "platform/host/passhash.h"
#include "tavernix/callers/callersdb.h"
#include "tavernix/callers/identity.h"

namespace fs = std::filesystem;

namespace {

constexpr double kRloginTargetMs = 10, kLogonTargetMs = 15;
constexpr int kAtOnce = 200;

double nowms() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Wait until what arrives on fd (or the time is up): false then.
bool awaittext(int fd, const std::string& what, std::string& got, double limitms = 10000) {
  const double until = nowms() + limitms;
  while (got.find(what) == std::string::npos) {
    const double left = until - nowms();
    if (left <= 0) return false;
    pollfd f{fd, POLLIN, 0};
    if (::poll(&f, 1, static_cast<int>(left) + 1) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

struct board {
  fs::path dir;
  fs::path tavernix;

  // Node files for BBS type 8 and a database with the system TST, the
  // board's caller Alice (password "tulip77") and more callers beside.
  board(const fs::path& d, const fs::path& t, const std::string& ini, int callers)
      : dir(d), tavernix(t) {
    fs::remove_all(dir);
    benchnode::nodeoptions o;
    o.prompt = "Choose: ";
    benchnode::makenode(dir, o);
    prmrecord prm;
    std::string image = readall(dir / "node.prm");
    prm.load(reinterpret_cast<const uint8_t*>(image.data()));
    prm.bbstype = 8;
    prm.comport = 0;
    prm.mintime = 0;
    setfield(prm.logfile, "node.log");
    uint8_t out[kPrmLength];
    prm.store(out);
    benchnode::writefile(dir / "node.prm", std::string(reinterpret_cast<char*>(out), kPrmLength));
    benchnode::writefile(dir / "menu.asc", "(000) The one door\r\n");
    benchnode::writefile(dir / "tavernix.ini", ini);
    fs::remove(dir / "lastus01.dat");
    const fs::path cwd = fs::current_path();
    fs::current_path(dir);
    {
      callersdb db("tavernix-callers.db", true);
      systemrow sys;
      sys.tag = "TST";
      sys.hash = platform::passwordhash("Sesame42");
      db.putsystem(sys);
      callerrow c;
      c.key = callerkey("Alice");
      c.name = "Alice";
      c.hash = platform::passwordhash("tulip77");
      db.addcaller(c);
      // The others share a hash: making 10,000 would take the bench a minute.
      db.execute("BEGIN");
      for (int i = 1; i < callers; ++i) {
        callerrow k = c;
        k.name = "Caller " + std::to_string(i);
        k.key = callerkey(k.name);
        db.addcaller(k);
      }
      db.execute("COMMIT");
    }
    fs::current_path(cwd);
  }
  static std::string readall(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A call on the node: the child and our end of its line.
  pid_t start(int node, int& mine) const {
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) std::exit(1);
    const pid_t pid =
        benchnode::startchild({tavernix.string(), "/Pnode.prm", "/N" + std::to_string(node)}, dir,
                              {"PATH=/usr/bin:/bin", "TERM=dumb", "HOME=" + dir.string()}, sv[1]);
    ::close(sv[1]);
    mine = sv[0];  // close-on-exec: the other callers' runs never hold it open
    return pid;
  }
};

std::string rloginbytes(const std::string& user) {
  return std::string(1, '\0') + "Sesame42" + '\0' + user + '\0' + "ansi/38400" + '\0';
}

void finish(pid_t pid, int fd) {
  ::close(fd);  // the caller hangs up
  int st = 0;
  ::waitpid(pid, &st, 0);
}

// Connect to the menu's first byte, over runs calls (node 1 each time).
std::vector<double> rlogincalls(const board& b, int runs) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const double t0 = nowms();
    int fd = -1;
    const pid_t pid = b.start(1, fd);
    (void)!::write(fd, rloginbytes("[TST]Bert").data(), rloginbytes("[TST]Bert").size());
    std::string got;
    // The answer is one NUL; the menu's first byte is the next one.
    while (got.size() < 2) {
      char c[4096];
      pollfd f{fd, POLLIN, 0};
      if (::poll(&f, 1, 10000) <= 0) break;
      const ssize_t n = ::read(fd, c, sizeof c);
      if (n <= 0) break;
      got.append(c, static_cast<std::size_t>(n));
    }
    const double t1 = nowms();
    if (got.size() < 2 || got[0] != '\0') {
      std::fprintf(stderr, "doorserver_bench: rlogin call %d got no menu\n", i);
      std::exit(1);
    }
    ms.push_back(t1 - t0);
    finish(pid, fd);
  }
  return ms;
}

std::vector<double> logoncalls(const board& b, int runs) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const double t0 = nowms();
    int fd = -1;
    const pid_t pid = b.start(1, fd);
    std::string got;
    bool ok = awaittext(fd, "Name: ", got);
    (void)!::write(fd, "Alice\r", 6);
    ok = ok && awaittext(fd, "Password: ", got);
    (void)!::write(fd, "tulip77\r", 8);
    const std::size_t before = got.size();
    // The menu's first byte: the menu file's text follows the logon's echo.
    ok = ok && awaittext(fd, "(000)", got);
    const double t1 = nowms();
    if (!ok || got.size() <= before) {
      std::fprintf(stderr, "doorserver_bench: logon call %d got no menu:\n%s\n", i, got.c_str());
      std::exit(1);
    }
    ms.push_back(t1 - t0);
    finish(pid, fd);
  }
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
  const fs::path tavernix = benchnode::tavernixbeside("doorserver_bench");
  const fs::path root =
      fs::temp_directory_path() / ("txbench-doorserver-" + std::to_string(::getpid()));
  const std::string rini = "[ports]\n0 = rlogin socket 3\n";
  const std::string tini = "[ports]\n0 = socket 3\n";

  std::printf("door server calls, %d runs each (median, connect to the menu's first byte)\n", runs);
  const board r(root / "rlogin", tavernix, rini, 10);
  const double rl = benchnode::median(rlogincalls(r, runs));
  std::printf("  rlogin [TST]Bert     %7.3f ms   (target under %.0f ms: %s)\n", rl, kRloginTargetMs,
              rl < kRloginTargetMs ? "met" : "MISSED");
  const board t10(root / "logon10", tavernix, tini, 10);
  const double l10 = benchnode::median(logoncalls(t10, runs));
  std::printf("  logon, 10 callers    %7.3f ms   (target under %.0f ms: %s)\n", l10, kLogonTargetMs,
              l10 < kLogonTargetMs ? "met" : "MISSED");
  const board t10k(root / "logon10000", tavernix, tini, 10000);
  const double l10k = benchnode::median(logoncalls(t10k, runs));
  std::printf("  logon, 10,000        %7.3f ms   ratio %.2f to 10 callers\n", l10k, l10k / l10);

  // 200 at once: all reach the menu, then each call is moved a minute into
  // the past and all hang up at once.
  const board many(root / "many", tavernix, rini, 10);
  std::vector<pid_t> pids(kAtOnce);
  std::vector<int> fds(kAtOnce);
  const double t0 = nowms();
  for (int i = 0; i < kAtOnce; ++i) {
    pids[static_cast<std::size_t>(i)] = many.start(i + 1, fds[static_cast<std::size_t>(i)]);
    const std::string hs = rloginbytes("[TST]Alice");
    (void)!::write(fds[static_cast<std::size_t>(i)], hs.data(), hs.size());
  }
  int menus = 0;
  for (int fd : fds) {
    std::string got;
    if (awaittext(fd, "Choose:", got, 60000)) ++menus;
  }
  const double t1 = nowms();
  const fs::path cwd = fs::current_path();
  fs::current_path(many.dir);
  {
    callersdb db("tavernix-callers.db", false);
    db.execute("UPDATE calls SET started = started - 60");
  }
  fs::current_path(cwd);
  for (int i = 0; i < kAtOnce; ++i) ::close(fds[static_cast<std::size_t>(i)]);
  for (pid_t pid : pids) ::waitpid(pid, nullptr, 0);
  long long used = 0, calls = 0, open = 0;
  fs::current_path(many.dir);
  {
    callersdb db("tavernix-callers.db", false);
    callerrow c;
    db.findcaller("TST", callerkey("Alice"), c);
    used = c.usedseconds;
    calls = c.calls;
    for (int n = 1; n <= kAtOnce; ++n) {
      callrow call;
      if (db.findcall(n, call)) ++open;
    }
  }
  fs::current_path(cwd);
  const std::string log = board::readall(many.dir / "node.log");
  const bool locked = log.find("locked") != std::string::npos;
  std::printf(
      "  %d at once         %7.1f ms to every menu; %d menus, %lld logons counted, %lld "
      "calls left open\n",
      kAtOnce, t1 - t0, menus, calls, open);
  std::printf(
      "                       minutes used %lld s (at least %d, every end once: %s); "
      "\"database is locked\": %s\n",
      used, kAtOnce * 60,
      used >= kAtOnce * 60 && used < kAtOnce * 61 && calls == kAtOnce && open == 0 ? "met"
                                                                                   : "MISSED",
      locked ? "SEEN" : "never");
  if (!std::getenv("TX_BENCH_KEEP")) fs::remove_all(root);
  return 0;
}
