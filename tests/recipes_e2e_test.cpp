// The service recipes of docs/systemd/ and docs/inetd/, each run as written
// (only the paths, address and port moved into the test's own): a caller
// connects over TCP on loopback, the launcher takes node 1, the caller picks
// a door, the door talks to him on the connection, he is back at the menu and
// says goodbye.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e_support.h"

namespace {

namespace p = e2e::prm;

// A loopback port nothing listens on at the moment.
int freeport() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(s, reinterpret_cast<sockaddr*>(&a), len);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
}

// A telnet caller, with a client's patience for a server still starting.
class tcpcaller {
 public:
  explicit tcpcaller(int port) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<uint16_t>(port));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return;
      ::close(fd_);
      fd_ = -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~tcpcaller() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool connected() const { return fd_ >= 0; }
  void send(const std::string& keys) { (void)!::write(fd_, keys.data(), keys.size()); }
  // Read until what has arrived since the last call, or the line closes
  // (what empty), or the time is up.
  bool receiveuntil(const std::string& what, int limitms = 20000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitms);
    for (;;) {
      if (!what.empty() && fresh_.find(what) != std::string::npos) {
        fresh_.erase(0, fresh_.find(what) + what.size());
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd f{fd_, POLLIN, 0};
      if (::poll(&f, 1, static_cast<int>(left.count())) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) return what.empty();
      fresh_.append(buf, static_cast<std::size_t>(n));
      all_.append(buf, static_cast<std::size_t>(n));
    }
  }
  const std::string& all() const { return all_; }

 private:
  int fd_ = -1;
  std::string fresh_, all_;
};

std::string replaceall(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The lines of a recipe file that are not comments or blank.
std::vector<std::string> recipelines(const std::string& name) {
  std::istringstream in(e2e::readfile(e2e::sourcedir() + "/docs/" + name));
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    const auto first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] != '#') out.push_back(line);
  }
  return out;
}

// The value of "key = value" or "Key=value" in a recipe file.
std::string setting(const std::string& name, const std::string& key) {
  for (const std::string& line : recipelines(name)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::vector<std::string> k = words(line.substr(0, eq));
    if (k.size() == 1 && k[0] == key) {
      const std::string v = line.substr(eq + 1);
      return v.substr(std::min(v.size(), v.find_first_not_of(" \t")));
    }
  }
  return std::string();
}

struct site {
  e2e::scratchdir dir;
  std::string nodes = dir.mkdir("nodes"), doors = dir.mkdir("doors");
  int port = freeport();

  site() {
    e2e::image prm = e2e::nodeprm();
    // No BBS: the door server's logon, new callers signing up.
    prm.i16(p::bbstype, 8).i16(p::comport, 0).text(p::prompt, 60, "Choose: ").i32(p::mintime, 0);
    dir.write("nodes/tavernix.prm", prm.bytes);
    dir.write("nodes/tavernix.ini", "[ports]\n0 = socket 3 negotiate\n[callers]\nsignup = yes\n");
    dir.write("nodes/menu.asc", "(A) Arena  (G) Goodbye\r\n");
    dir.write("nodes/node.gam",
              e2e::gamesfile({e2e::door("A", "Arena", 1), e2e::door("G", "Bye", 0)}));
    // A door on standard output: the door runner gives it a terminal.
    dir.write("doors/lord/lord", "#!/bin/sh\necho ran >> ../runs\nprintf 'In the Arena\\r\\n'\n");
    ::chmod(dir.file("doors/lord/lord").c_str(), 0755);
  }

  // The recipe's text with the site's paths and port in place of the example's.
  std::string local(std::string s) const {
    s = replaceall(s, "/srv/bbs/tavernix/launcher.sh", e2e::sourcedir() + "/docs/launcher.sh");
    s = replaceall(s, "/srv/bbs/tavernix", nodes);
    s = replaceall(s, "/srv/bbs/doors", doors);
    s = replaceall(s, "0.0.0.0 2323", "127.0.0.1 " + std::to_string(port));
    s = replaceall(s, "TCP-LISTEN:2323", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1");
    return s;
  }

  // A server in a session of its own: everything it started (the servers a
  // shell or strace leaves as its children, the calls) ends with it.
  struct serving {
    std::unique_ptr<e2e::child> server;
    ~serving() {
      if (server && server->pid() > 0) ::kill(-server->pid(), SIGKILL);
    }
  };

  // Start the server: the descriptors above the standard ones that the test
  // runner may hold are closed first, as a service manager starts with none.
  serving serve(const std::vector<std::string>& argv, const std::string& cwd) const {
    e2e::runoptions o;
    o.cwd = cwd;
    o.args = {"-c", "for fd in 3 4 5 6 7 8 9; do eval \"exec $fd>&-\"; done; exec setsid \"$@\"",
              "sh"};
    o.args.insert(o.args.end(), argv.begin(), argv.end());
    o.env = {{"PATH", e2e::bindir() + ":/usr/bin:/bin"}, {"DOORS", doors}};
    o.timeoutms = 60000;
    return serving{std::make_unique<e2e::child>("/bin/sh", o)};
  }

  // One call through the server: a new caller signs up, goes to a door and
  // back (known by his connection), then says goodbye.
  void call() const {
    tcpcaller c(port);
    ASSERT_TRUE(c.connected()) << "nothing listens on " << port;
    ASSERT_TRUE(c.receiveuntil("Name: ")) << c.all();
    c.send("John Smith\r");
    ASSERT_TRUE(c.receiveuntil("(Y/N)? ")) << c.all();
    c.send("y\r");
    ASSERT_TRUE(c.receiveuntil("Choose a password: ")) << c.all();
    c.send("tulip77\r");
    ASSERT_TRUE(c.receiveuntil("again: ")) << c.all();
    c.send("tulip77\r");
    ASSERT_TRUE(c.receiveuntil("Choose:")) << c.all();
    // The telnet client is told to leave line mode: we echo, no go-ahead.
    EXPECT_EQ(c.all().rfind("\xFF\xFB\x01\xFF\xFB\x03", 0), 0u) << c.all();
    c.send("A\r");
    ASSERT_TRUE(c.receiveuntil("In the Arena")) << c.all();
    ASSERT_TRUE(c.receiveuntil("Choose:")) << c.all();
    c.send("G\r");
    EXPECT_TRUE(c.receiveuntil("")) << "the call did not end: " << c.all();
    EXPECT_EQ(e2e::readfile(dir.file("doors/runs")), "ran\n");
    EXPECT_EQ(e2e::exitfiles(nodes), std::vector<std::string>{"txexit1.G"});
    EXPECT_TRUE(e2e::exists(nodes + "/node1.lock"));
  }
};

bool have(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The inetd line and the xinetd service hand the connection over on
// standard input, output and error: tcpserver does that much, and the
// shell adds standard error.
std::vector<std::string> asinetd(const site& s, const std::vector<std::string>& argv) {
  std::vector<std::string> v = {
      "tcpserver",        "-l", "0", "-HR", "127.0.0.1", std::to_string(s.port), "/bin/sh", "-c",
      "exec \"$@\" 2>&1", "sh"};
  v.insert(v.end(), argv.begin(), argv.end());
  return v;
}

// Each recipe's connection limit is above the launcher's node count, so a
// caller beyond the nodes reaches the launcher and its busy line.
TEST(Recipes, LetInMoreCallersThanTheLauncherHasNodes) {
  std::string nodes;
  for (const std::string& line : recipelines("launcher.sh"))
    if (line.rfind("nodecount=${TAVERNIX_NODES:-", 0) == 0)
      nodes = line.substr(line.find(":-") + 2, line.find('}') - line.find(":-") - 2);
  ASSERT_FALSE(nodes.empty());
  const std::vector<std::string> tcpserver = words(recipelines("inetd/tcpserver.sh").at(0));
  std::string c;
  for (std::size_t i = 0; i + 1 < tcpserver.size(); ++i)
    if (tcpserver[i] == "-c") c = tcpserver[i + 1];
  for (const std::string& limit : {setting("systemd/tavernix.socket", "MaxConnections"),
                                   setting("inetd/tavernix.xinetd", "instances"), c}) {
    ASSERT_FALSE(limit.empty());
    EXPECT_GT(std::stoi(limit), std::stoi(nodes));
  }
}

TEST(Recipes, SystemdSocketUnit) {
  if (!have("systemd-socket-activate")) GTEST_SKIP() << "no systemd-socket-activate";
  site s;
  ASSERT_EQ(setting("systemd/tavernix.socket", "Accept"), "yes");
  ASSERT_EQ(setting("systemd/tavernix.socket", "ListenStream"), "2323");
  EXPECT_EQ(setting("systemd/tavernix.socket", "NoDelay"), "true");
  const std::string exec = s.local(setting("systemd/tavernix@.service", "ExecStart"));
  const std::string cwd = s.local(setting("systemd/tavernix@.service", "WorkingDirectory"));
  ASSERT_EQ(cwd, s.nodes);
  std::vector<std::string> argv = {"systemd-socket-activate", "--accept", "-l",
                                   "127.0.0.1:" + std::to_string(s.port)};
  // Only what the unit sets reaches the service, beside the manager's PATH.
  argv.push_back("-E" + s.local(setting("systemd/tavernix@.service", "Environment")));
  for (const char* v : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
    argv.push_back(std::string("-E") + v);
  for (const std::string& w : words(exec)) argv.push_back(w);
  auto server = s.serve(argv, cwd);
  s.call();
}

TEST(Recipes, InetdLine) {
  if (!have("tcpserver")) GTEST_SKIP() << "no tcpserver (ucspi-tcp)";
  site s;
  const std::vector<std::string> lines = recipelines("inetd/inetd.conf");
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<std::string> f = words(s.local(lines[0]));
  ASSERT_GE(f.size(), 7u);
  EXPECT_EQ(f[0], "2323");
  EXPECT_EQ(f[3], "nowait");
  // The program, then its arguments after its own name.
  std::vector<std::string> argv = {f[5]};
  argv.insert(argv.end(), f.begin() + 7, f.end());
  auto server = s.serve(asinetd(s, argv), s.dir.path());  // inetd runs programs in /
  s.call();
}

TEST(Recipes, XinetdService) {
  if (!have("tcpserver")) GTEST_SKIP() << "no tcpserver (ucspi-tcp)";
  site s;
  EXPECT_EQ(setting("inetd/tavernix.xinetd", "port"), "2323");
  EXPECT_EQ(setting("inetd/tavernix.xinetd", "wait"), "no");
  std::vector<std::string> argv = {setting("inetd/tavernix.xinetd", "server")};
  for (const std::string& w : words(s.local(setting("inetd/tavernix.xinetd", "server_args"))))
    argv.push_back(w);
  auto server = s.serve(asinetd(s, argv), s.dir.path());
  s.call();
}

TEST(Recipes, TcpserverAndSocatOneLiners) {
  for (const char* recipe : {"inetd/tcpserver.sh", "inetd/socat.sh"}) {
    SCOPED_TRACE(recipe);
    const std::string tool =
        std::string(recipe).find("socat") != std::string::npos ? "socat" : "tcpserver";
    if (!have(tool)) {
      std::printf("no %s: %s not tried\n", tool.c_str(), recipe);
      continue;
    }
    site s;
    const std::vector<std::string> lines = recipelines(recipe);
    ASSERT_EQ(lines.size(), 1u);
    auto server = s.serve({"/bin/sh", "-c", s.local(lines[0])}, s.dir.path());
    s.call();
  }
}

// A call through a recipe asks no name server anything (the tests send
// nothing off the machine, and a board's callers wait on no resolver): every
// process of the server and the call is traced for a connection or a send to
// port 53.
TEST(Recipes, ACallAsksNoNameServer) {
  if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace cannot trace here";
  for (const char* recipe : {"inetd/tcpserver.sh", "inetd/socat.sh", "inetd/inetd.conf"}) {
    SCOPED_TRACE(recipe);
    const bool socat = std::string(recipe).find("socat") != std::string::npos;
    if (!have(socat ? "socat" : "tcpserver")) continue;
    site s;
    const std::string line = s.local(recipelines(recipe).at(0));
    std::vector<std::string> server = {"/bin/sh", "-c", line};
    if (std::string(recipe).find("inetd.conf") != std::string::npos) {
      const std::vector<std::string> f = words(line);
      std::vector<std::string> argv = {f.at(5)};
      argv.insert(argv.end(), f.begin() + 7, f.end());
      server = asinetd(s, argv);
    }
    const std::string trace = s.dir.file("trace.txt");
    std::vector<std::string> argv = {"strace", "-f", "-qq", "-e", "trace=connect,sendto,sendmsg",
                                     "-o",     trace};
    argv.insert(argv.end(), server.begin(), server.end());
    auto running = s.serve(argv, s.dir.path());
    s.call();
    std::istringstream lines(e2e::readfile(trace));
    int asked = 0;
    for (std::string l; std::getline(lines, l);)
      if (l.find("htons(53)") != std::string::npos) {
        ADD_FAILURE() << l;
        ++asked;
      }
    EXPECT_EQ(asked, 0);
  }
}

}  // namespace
