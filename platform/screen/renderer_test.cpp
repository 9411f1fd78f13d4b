// The ncurses renderer and keyboard on a real pseudo-terminal: a child
// process draws and reads keys there, the test reads what reached the
// terminal and types on it.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <curses.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"

using namespace platform;

namespace {

struct ptychild {
  pid_t pid = -1;
  int master = -1;
  int report = -1;  // the child's findings, one line
};

void writeall(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Run body in a child whose standard streams are a new pseudo-terminal.
template <typename F>
ptychild startonpty(const char* term, F body) {
  ptychild c;
  c.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (c.master < 0 || grantpt(c.master) != 0 || unlockpt(c.master) != 0) return c;
  const std::string slave = ptsname(c.master);
  int pipefd[2];
  if (pipe(pipefd) != 0) return c;
  c.pid = fork();
  if (c.pid == 0) {
    close(c.master);
    close(pipefd[0]);
    setsid();
    const int s = open(slave.c_str(), O_RDWR);
    if (s < 0) _exit(2);
    dup2(s, 0);
    dup2(s, 1);
    dup2(s, 2);
    if (s > 2) close(s);
    setenv("TERM", term, 1);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    winsize ws{};
    ws.ws_row = 30;
    ws.ws_col = 90;
    ioctl(0, TIOCSWINSZ, &ws);
    screenreset(0);  // as a program starting on this terminal
    std::string out = body(pipefd[1]);
    writeall(pipefd[1], out + "\n");
    screenstop();
    _exit(0);
  }
  close(pipefd[1]);
  c.report = pipefd[0];
  return c;
}

// Read the terminal output until the child's report line is complete (and,
// with tillend, until the child has gone); send keys once it says "ready".
std::string drive(ptychild& c, const std::string& keys, std::string& report, bool tillend) {
  std::string screen;
  bool sent = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool reportopen = true, masteropen = true;
  while (std::chrono::steady_clock::now() < deadline && (reportopen || (tillend && masteropen))) {
    pollfd fds[2] = {{c.master, POLLIN, 0}, {c.report, POLLIN, 0}};
    if (poll(fds, 2, 200) < 0) break;
    char buf[4096];
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t n = read(c.master, buf, sizeof buf);
      if (n > 0)
        screen.append(buf, static_cast<size_t>(n));
      else
        masteropen = false;
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      const ssize_t n = read(c.report, buf, sizeof buf);
      if (n > 0)
        report.append(buf, static_cast<size_t>(n));
      else
        reportopen = false;
    }
    if (!sent && report.find("ready\n") != std::string::npos) {
      writeall(c.master, keys);
      sent = true;
    }
  }
  int status = 0;
  waitpid(c.pid, &status, 0);
  close(c.master);
  close(c.report);
  return screen;
}

std::string hex(const std::string& key) {
  std::string out;
  static const char digits[] = "0123456789ABCDEF";
  for (unsigned char ch : key) {
    out += digits[ch >> 4];
    out += digits[ch & 15];
  }
  return out;
}

// Keys read in the child until n arrived or a few seconds passed.
std::string readkeys(int n) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  int count = 0;
  while (count < n && std::chrono::steady_clock::now() < deadline) {
    const std::string k = keypoll();
    if (k.empty()) {
      pollfd p{keyfd(), POLLIN, 0};
      poll(&p, 1, 50);
      continue;
    }
    got += hex(k) + " ";
    ++count;
  }
  return got;
}

TEST(Renderer, DrawsCellsAndReadsKeysOnATerminal) {
  ptychild c = startonpty("xterm", [](int report) {
    // Written before the renderer starts: must still be drawn.
    consoleout("\x1b[1;33;44m\xC9\xCD\xBB\x1b[0m early\r\n");
    screenstart(false);
    if (screenheadless()) return std::string("headless");
    consoleout("caf\x82 \xDB\xB1 \x01\r\n");
    videowrite(" 7 ", screenrows(), 77, 0x7F);
    screenflush();
    consoleout("\a");  // a beep, and nothing in the cells
    screenflush();
    writeall(report, "rows=" + std::to_string(screenrows()) + " ready\n");
    return readkeys(8);
  });
  ASSERT_GT(c.pid, 0);
  // F8, F9, Up, Alt+C, Enter, Backspace (DEL), e-acute in UTF-8, a.
  const std::string keys =
      "\x1b[19~\x1b[20~\x1bOA\x1b"
      "c\r\x7f\xC3\xA9"
      "a";
  std::string report;
  const std::string screen = drive(c, keys, report, true);
  EXPECT_NE(report.find("rows=30 ready"), std::string::npos) << report;
  EXPECT_NE(report.find("0042 0043 0048 002E 0D 08 82 61 "), std::string::npos) << report;
  // The glyphs reached the terminal as UTF-8: the early box corner, the
  // accented letter, the full block, the smiley.
  EXPECT_NE(screen.find("\xE2\x95\x94"), std::string::npos);
  EXPECT_NE(screen.find("caf\xC3\xA9"), std::string::npos);
  EXPECT_NE(screen.find("\xE2\x96\x88"), std::string::npos);
  EXPECT_NE(screen.find("\xE2\x98\xBA"), std::string::npos);
  EXPECT_NE(screen.find('\a'), std::string::npos);
  // After the end the text rows stay readable on the terminal's own screen.
  const size_t end = screen.rfind("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 early");
  ASSERT_NE(end, std::string::npos);
  EXPECT_NE(screen.find("caf\xC3\xA9 \xE2\x96\x88\xE2\x96\x92 \xE2\x98\xBA", end),
            std::string::npos);
}

TEST(Renderer, DrawsScrolledRowsInTheirPlaces) {
  ptychild c = startonpty("xterm", [](int) {
    screenstart(false);
    if (screenheadless()) return std::string("headless");
    // Flushes between the scrolls, so the drawn frame is compared across them.
    for (int i = 1; i <= 45; ++i) {
      consoleout("row " + std::to_string(i) + "\r\n");
      if (i % 7 == 0) screenflush();
    }
    screenflush();
    // What ncurses now holds for the terminal, row by row.
    std::string shown;
    for (int row = 0; row < screenrows(); ++row) {
      char text[81] = {};
      mvinnstr(row, 0, text, 80);
      std::string t = text;
      t.erase(t.find_last_not_of(' ') + 1);
      shown += t + "|";
    }
    return shown;
  });
  ASSERT_GT(c.pid, 0);
  std::string report;
  drive(c, "", report, true);
  // 30 rows: 16 scrolls put row 17 at the top; the bottom row is blank.
  std::string expected;
  for (int i = 17; i <= 45; ++i) expected += "row " + std::to_string(i) + "|";
  EXPECT_EQ(report, expected + "|\n");
}

TEST(Renderer, CursorShapesAndMouseClicksOnATerminal) {
  ptychild c = startonpty("xterm", [](int report) {
    mouseenable(true);  // before the start: kept for it
    screenstart(false);
    if (screenheadless()) return std::string("headless");
    setcursorshape(cursorshape::insert);
    screenflush();
    setcursorshape(cursorshape::hidden);
    screenflush();
    std::string out = std::string("mouse=") + (mouseavailable() ? "on" : "off");
    writeall(report, out + " ready\n");
    // Let everything typed arrive, then take the clicks first: the keys
    // before and between them are read on the way and kept.
    pollfd p{keyfd(), POLLIN, 0};
    poll(&p, 1, 8000);
    usleep(300 * 1000);
    mouseclick click;
    while (mousepoll(click))
      out += " " + std::string(click.left ? "L" : "") + (click.right ? "R" : "") +
             std::to_string(click.row) + "," + std::to_string(click.col);
    out += inputqueued() ? " queued" : " empty";
    out += " keys " + readkeys(2);
    out += inputqueued() ? "queued" : "empty";
    return out;
  });
  ASSERT_GT(c.pid, 0);
  // a, left press at row 3 column 11 and its release, b, right press at 1,1.
  const std::string keys = "a\x1b[<0;11;3M\x1b[<0;11;3mb\x1b[<2;1;1M";
  std::string report;
  const std::string screen = drive(c, keys, report, true);
  EXPECT_EQ(report, "mouse=on ready\nmouse=on L3,11 R1,1 queued keys 61 62 empty\n");
  // The shapes reached the terminal (very visible, then invisible), and the
  // end gave back the normal cursor and switched the mouse reports off.
  const size_t insert = screen.find("\x1b[?12;25h");
  ASSERT_NE(insert, std::string::npos);
  const size_t hidden = screen.find("\x1b[?25l", insert);
  ASSERT_NE(hidden, std::string::npos);
  EXPECT_NE(screen.find("\x1b[?25h", hidden), std::string::npos);
  const size_t mouseon = screen.find("\x1b[?1006;1000h");
  ASSERT_NE(mouseon, std::string::npos);
  EXPECT_NE(screen.find("\x1b[?1006;1000l", mouseon), std::string::npos);
}

TEST(Renderer, NeverStartedPrintsTheTextSoFar) {
  ptychild c = startonpty("xterm", [](int) {
    consoleout("Tavernix banner\r\n\x1b[1;31mParameter file missing\x1b[0m\r\n");
    return std::string("done");
  });
  ASSERT_GT(c.pid, 0);
  std::string report;
  const std::string screen = drive(c, "", report, true);
  EXPECT_NE(screen.find("Tavernix banner"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Parameter file missing"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("\x1b["), std::string::npos);  // plain text, no sequences
}

TEST(Renderer, UnusableTerminalStaysHeadless) {
  ptychild c = startonpty("no-such-terminal-type", [](int) {
    screenstart(false);
    return std::string(screenheadless() ? "headless" : "drawn") + " " + std::to_string(keyfd());
  });
  ASSERT_GT(c.pid, 0);
  std::string report;
  drive(c, "", report, true);
  EXPECT_EQ(report, "headless -1\n");
}

}  // namespace
