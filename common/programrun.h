// What every program shares from start to end: the command tail it reads,
// the program-wide handler around its run, and where the sysop's messages
// go. Every end, normal or not, gives exit status 0.
#pragma once
#include <string>
#include <string_view>

// Thrown to end the program normally (after a fatal error or the final exit);
// the run catches it.
struct programend {};

// The console of the sysop, whatever the display switch says. When the
// screen does not reach the sysop the text goes to standard error as well.
void sysopconsole(const std::string& text);

// Where a program logs a line (tavernix: its log file); may be left out.
using programlog = void (*)(std::string_view line);

// Report an unexpected failure on the sysop's console: the two lines, then
// what failed and why when that is known; the same goes to the log.
void errorhandler(int line, int code, const std::string& what = std::string(),
                  programlog log = nullptr);

// End the program normally. Inside runprogram this stops the screen and
// exits at once: unwinding every frame back to the run costs a call more
// than the rest of its end. Outside it (a routine run on its own), or while
// an unwindguard lives, it throws programend.
[[noreturn]] void endprogram();

// A member of anything whose own end must come before the program's (a
// database closed, its files left as they should be): while one lives,
// endprogram unwinds back to the run, so that end happens.
class unwindguard {
 public:
  unwindguard();
  ~unwindguard();
  unwindguard(const unwindguard&) = delete;
  unwindguard& operator=(const unwindguard&) = delete;
};

// Run body on the command tail: a programend ends it quietly, any other
// failure reaches the error handler; then the screen stops. Returns the
// exit status.
int runprogram(int argc, char** argv, void (*body)(std::string_view tail),
               programlog log = nullptr);
