// The menu-file renderer's throughput, in-process on the local port (the
// sysop's screen gets every line, the modem nothing): a 10 MB menu file of
// colour codes, repeats, caller data and CP437 text, rendered line by line.
//   renderline_bench [MEGABYTES]   (default 10)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/screen/screen.h"
#include "tavernix/renderline.h"
#include "tavernix/session.h"

namespace {

constexpr double kTargetMBs = 100.0;

// One screenful of a typical ANSI menu, with the codes the renderer acts on.
std::string menulines() {
  std::string s;
  for (int i = 0; i < 20; ++i) {
    s += std::string("\x16\x01\x1f") + "\xc9" + "\x19\xcd\x38" + "\xbb\r\n";
    s += std::string("\x16\x01\x0e") + "  [" + static_cast<char>('A' + i) + "] " + "\x16\x01\x03" +
         "The door of the day, number " + std::to_string(i) + " \xfa\xfa\xfa \x16\x01\x07" +
         "for \x06"
         "A with \x06\x0f minutes\r\n";
    s += "\x1b[1;32mPlain ANSI text passes through unchanged: \xb0\xb1\xb2\xdb\xdb\xb2\xb1\xb0"
         "\x1b[0m and more words to fill the line.\r\n";
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 10.0;
  const std::size_t target = static_cast<std::size_t>(megabytes * 1e6);

  dorparm = dorparmrecord{};
  dorparm.tavernix.comport = platform::kFossilLocalPort;  // local: modemsend sends nothing
  dorparm.tavernix.snoop = -1;
  dorparm.ansi = -1;
  dorparm.timeleft = 45;
  setfield(dorparm.username, "John Smith");

  const std::string block = menulines();
  std::string file;
  file.reserve(target + block.size());
  while (file.size() < target) file += block;

  // The lines as the menu pass hands them over: split at LF, CR LF put back.
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < file.size();) {
    std::size_t lf = file.find('\n', at);
    if (lf == std::string::npos) lf = file.size();
    std::string line = file.substr(at, lf - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line + "\r\n");
    at = lf + 1;
  }

  const double mb = static_cast<double>(file.size()) / 1e6;
  std::printf("renderer: %.1f MB in %zu lines, local port, screen %s\n", mb, lines.size(),
              platform::screenheadless() ? "kept headless" : "drawn");
  // With the display on the sysop's screen interprets every byte (the local
  // console); with it off only the renderer itself runs.
  for (int16_t snoop : {int16_t{-1}, int16_t{0}}) {
    dorparm.tavernix.snoop = snoop;
    int16_t stop = 0;
    for (std::size_t i = 0; i < 1000 && i < lines.size(); ++i) renderline(lines[i], stop);
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& line : lines) renderline(line, stop);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = mb / seconds;
    std::printf("  display %-3s %.3f s, %6.1f MB/s (target above %.0f MB/s: %s)\n",
                snoop ? "on" : "off", seconds, rate, kTargetMBs,
                rate > kTargetMBs ? "met" : "MISSED");
  }
  return 0;
}
