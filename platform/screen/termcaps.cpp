/*
 * Asks standard output's terminal for its size and the renderer for colours, which count as absent
 * while it is not running.
 */
#include "platform/screen/termcaps.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/screen/model.h"

namespace platform {

bool terminalsize(int& rows, int& cols) {
  winsize ws{};
  if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return false;
  rows = ws.ws_row;
  cols = ws.ws_col;
  return true;
}

bool screencolours() { return rendererrunning() && renderercolours(); }

}  // namespace platform
