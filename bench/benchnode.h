// What the benchmarks share: a node directory (parameter file, games file,
// Opus caller, empty tavernix.ini) and starting tavernix in it as a child.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/gamrecord.h"
#include "common/prmrecord.h"

namespace benchnode {

namespace fs = std::filesystem;

inline void writefile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "bench: cannot write %s\n", p.c_str());
    std::exit(1);
  }
}

// Three characters from the record number: "000" .. "7PS".
inline std::string optionof(int i) {
  const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string s(3, '0');
  for (int k = 2; k >= 0; --k, i /= 36) s[static_cast<std::size_t>(k)] = digits[i % 36];
  return s;
}

inline void put16(std::string& r, std::size_t off, int v) {
  r[off] = static_cast<char>(v & 0xFF);
  r[off + 1] = static_cast<char>((v >> 8) & 0xFF);
}

struct nodeoptions {
  int doors = 1;
  std::string prompt = "Your Selection ? ";
  int16_t reminder = 60, timeout = 120;  // seconds idle
};

// The image of an active games record, no password, no comment.
inline std::string gamesrecord(const std::string& name, const std::string& option,
                               const std::string& path, int16_t doortype,
                               const std::string& loading) {
  gamrecord g;
  setfield(g.name, name);
  g.active = -1;
  setfield(g.offline, "");
  setfield(g.option, option);
  setfield(g.path, path);
  g.doortype = doortype;
  setfield(g.password, "");
  setfield(g.comment, "");
  setfield(g.loading, loading);
  uint8_t rec[kGamLength];
  g.store(rec);
  return std::string(reinterpret_cast<char*>(rec), kGamLength);
}

// The node in dir, its doors of DOOR.SYS type with options "000", "001", ...
// and a remote Opus caller at 2400 bit/s on COM1; returns the last door's
// option.
inline std::string makenode(const fs::path& dir, const nodeoptions& o) {
  fs::create_directories(dir / "doors");
  prmrecord prm = defaultprm();
  prm.bbstype = 1;
  setfield(prm.bbsname, "Bench BBS");
  setfield(prm.sysopname, "Bench Sysop");
  setfield(prm.logfile, "");
  setfield(prm.syspath, "");
  setfield(prm.gamefile, "node.gam");
  setfield(prm.ansifile, "menu.ans");
  setfield(prm.asciifile, "menu.asc");
  setfield(prm.prompt, o.prompt);
  prm.reminder = o.reminder;
  prm.timeout = o.timeout;
  uint8_t prmimage[kPrmLength];
  prm.store(prmimage);
  writefile(dir / "node.prm", std::string(reinterpret_cast<char*>(prmimage), kPrmLength));

  std::string games;
  games.reserve(kGamLength * static_cast<std::size_t>(o.doors));
  for (int i = 0; i < o.doors; ++i)
    games += gamesrecord("Door number " + std::to_string(i + 1), optionof(i), "doors\\", 16,
                         "Loading...");
  writefile(dir / "node.gam", games);

  std::string user(1083, '\0');
  std::memcpy(&user[0], "Bench Caller", 12);
  std::memcpy(&user[36], "Springfield", 11);
  user[138] = 0x50;
  user[139] = 5;
  put16(user, 146, 0x20);
  user[172] = 80;
  user[173] = 24;
  put16(user, 1024, 2400);
  put16(user, 1042, 59);
  put16(user, 1044, 23);
  put16(user, 1046, 31);
  writefile(dir / "lastus01.dat", user);
  writefile(dir / "tavernix.ini", "");
  return optionof(o.doors - 1);
}

// The middle value of the runs (the upper one of an even count).
inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The tavernix built beside the benchmark; ends the benchmark when missing.
inline fs::path tavernixbeside(const char* bench) {
  const fs::path tavernix = fs::canonical("/proc/self/exe").parent_path() / "tavernix";
  if (!fs::exists(tavernix)) {
    std::fprintf(stderr, "%s: %s not found (build it first)\n", bench, tavernix.c_str());
    std::exit(1);
  }
  return tavernix;
}

// Start argv in cwd with exactly env, standard input, output and error on
// /dev/null; callerfd, when given, becomes its descriptor 3. Returns the pid.
inline pid_t startchild(const std::vector<std::string>& argv, const fs::path& cwd,
                        const std::vector<std::string>& env, int callerfd = -1) {
  std::vector<char*> cargv, cenv;
  std::vector<std::string> a = argv, e = env;
  for (auto& s : a) cargv.push_back(s.data());
  cargv.push_back(nullptr);
  for (auto& s : e) cenv.push_back(s.data());
  cenv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(cwd.c_str()) != 0) _exit(127);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (callerfd >= 0) ::dup2(callerfd, 3);
    ::execve(cargv[0], cargv.data(), cenv.data());
    _exit(127);
  }
  return pid;
}

// A socket listening on a loopback port the kernel picks; the port in port.
// A bench cannot go on without it, so a failure ends the program.
inline int loopbacklistener(int backlog, int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(fd, backlog) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    std::perror("bench: loopback listener");
    std::exit(1);
  }
  port = ntohs(a.sin_port);
  return fd;
}

}  // namespace benchnode
