#include "platform/host/stdoutput.h"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <string>

namespace platform {

namespace {

bool outputbroken = false;

// All bytes to the descriptor; false when the reader has gone or the disk is full.
bool writeall(int fd, std::string_view bytes) {
  // A reader that quits early (| head) gives EPIPE here, not a death by signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

bool stdoutterminal() { return ::isatty(STDOUT_FILENO) != 0; }

bool localeutf8() {
  const char* before = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = before ? before : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

bool stdoutwrite(std::string_view bytes) {
  if (outputbroken) return false;
  if (!writeall(STDOUT_FILENO, bytes)) outputbroken = true;
  return !outputbroken;
}

bool stderrwrite(std::string_view bytes) { return writeall(STDERR_FILENO, bytes); }

}  // namespace platform
