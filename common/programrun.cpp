#include "common/programrun.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "common/helpers.h"
#include "platform/host/fault.h"
#include "platform/screen/screen.h"
#include "platform/watch/nodeserver.h"

namespace {

// Where the handler reports failures that are not platform faults: line 0
// (no statement known) and the DOS BASIC numbers "internal error" (51) for a
// standard exception and "unprintable error" (21) for anything else.
constexpr int kUnknownLine = 0;
constexpr int kInternalError = 51;
constexpr int kUnprintableError = 21;

bool inrun = false;    // runprogram is running its body
int unwindguards = 0;  // alive now

// What every end does after the body: the watchers and the screen stop.
void endofrun() {
  platform::watchstop();
  platform::screenstop();
}

}  // namespace

unwindguard::unwindguard() { ++unwindguards; }
unwindguard::~unwindguard() { --unwindguards; }

void endprogram() {
  if (!inrun || unwindguards > 0) throw programend{};
  // As runprogram after its body.
  inrun = false;
  endofrun();
  std::exit(0);
}

void sysopconsole(const std::string& text) {
  platform::consoleout(text);
  if (!platform::screenvisible()) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
  }
}

void errorhandler(int line, int code, const std::string& what, programlog log) {
  const std::string where =
      "Error detected in line " + std::to_string(line) + ". Error Number " + std::to_string(code);
  sysopconsole(where + "\r\n" + "Please advise the authors..\r\n");
  if (what.empty()) return;
  // What failed, so the sysop knows what to mend.
  sysopconsole(what + "\r\n");
  if (log == nullptr) return;
  try {
    log(where);
    log(what);
  } catch (const platform::fault&) {
    // The log itself may be what failed.
  }
}

int runprogram(int argc, char** argv, void (*body)(std::string_view tail), programlog log) {
  inrun = true;
  try {
    body(commandtail(argc, argv));
  } catch (const programend&) {
  } catch (const platform::fault& f) {
    errorhandler(f.line, f.code, f.what, log);
  } catch (const std::exception&) {
    errorhandler(kUnknownLine, kInternalError);
  } catch (...) {
    errorhandler(kUnknownLine, kUnprintableError);
  }
  inrun = false;
  endofrun();
  return 0;
}
