// The door menu's entry point: the program-wide handler around the run.
#include <exception>
#include <string>

#include "platform/fault.h"
#include "platform/screen.h"
#include "tavernix/fatal.h"
#include "tavernix/session.h"
#include "tavernix/startup.h"

namespace {

// Where the handler reports failures that are not platform faults: line 0
// (no statement known) and the DOS BASIC numbers "internal error" (51) for a
// standard exception and "unprintable error" (21) for anything else.
constexpr int kUnknownLine = 0;
constexpr int kInternalError = 51;
constexpr int kUnprintableError = 21;

}  // namespace

int main(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  try {
    startup(tail);
  } catch (const programend&) {
  } catch (const platform::fault& f) {
    errorhandler(f.line, f.code);
  } catch (const std::exception&) {
    errorhandler(kUnknownLine, kInternalError);
  } catch (...) {
    errorhandler(kUnknownLine, kUnprintableError);
  }
  platform::screenstop();
  return 0;
}
