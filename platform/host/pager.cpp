#include "platform/host/pager.h"

#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/host/hostenv.h"
#include "platform/host/stdoutput.h"

namespace platform {

namespace {

constexpr int kShellNotFound = 127;

// 0 when the terminal does not say: then nobody knows what would fit.
int terminalrows() {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return 0;
  return ws.ws_row;
}

}  // namespace

bool stdoutpage(std::string_view text) {
  if (!stdoutterminal()) return false;
  const int rows = terminalrows();
  const auto lines = std::count(text.begin(), text.end(), '\n');
  if (rows <= 0 || lines < rows) return false;
  std::string pager = hostenv("PAGER");
  if (pager.empty()) pager = "less -R";
  // The pager may be quit before it read everything: that is no death.
  std::signal(SIGPIPE, SIG_IGN);
  FILE* pipe = ::popen(pager.c_str(), "w");
  if (pipe == nullptr) return false;
  std::fwrite(text.data(), 1, text.size(), pipe);
  const int status = ::pclose(pipe);
  // A pager the shell could not find showed nothing.
  return !(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == kShellNotFound);
}

}  // namespace platform
