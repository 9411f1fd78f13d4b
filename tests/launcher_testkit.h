// A caller of docs/launcher.sh with the real programs: the connection as
// descriptor 3 (a BBS, systemd) or as standard input and output (inetd,
// tcpserver); either way the port is socket 3.
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e_support.h"

namespace launcherkit {

inline long long nowms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct launchercall {
  e2e::socketcaller caller;
  std::unique_ptr<e2e::child> launcher;
  std::string seen;
  std::size_t from = 0;

  // A launcher for nodes in the site's directory, its doors in doors/.
  launchercall(const e2e::scratchdir& site, const std::string& nodes, bool onstdio = false,
               std::vector<std::pair<std::string, std::string>> env = {},
               const std::string& faketime = "@1991-12-31 23:30:00",
               const std::string& ini = "[ports]\n0 = socket 3 raw\n")
      : caller(onstdio ? 0 : 3) {
    e2e::runoptions o;
    if (onstdio) o.stdoutfd = caller.childend();
    o.cwd = site.path();
    o.args = {e2e::sourcedir() + "/docs/launcher.sh", nodes};
    o.env = {{"TAVERNIX", e2e::binary("tavernix")}, {"DOORS", site.file("doors")}};
    o.env.insert(o.env.end(), env.begin(), env.end());
    o.ini = ini;
    o.faketime = faketime;
    o.caller = &caller;
    o.timeoutms = 30000;
    launcher = std::make_unique<e2e::child>("/bin/sh", o);
  }
  // What arrives after the text the last wait found.
  void until(const std::string& what) {
    const long long end = nowms() + 20000;
    std::size_t at;
    while ((at = seen.find(what, from)) == std::string::npos && nowms() < end)
      seen += caller.receive(50, 500);
    if (at == std::string::npos) {
      const e2e::runresult r = launcher->wait();
      FAIL() << "never received: " << what << "\ngot: " << seen << "\nlauncher: " << r.err;
    }
    from = at + what.size();
  }
  e2e::runresult finish() {
    const e2e::runresult r = launcher->wait();
    EXPECT_TRUE(e2e::endednormally(r)) << r.err;
    return r;
  }
};

}  // namespace launcherkit
