#include "tavernix/menu.h"

#include <memory>
#include <string>

#include "platform/host/dosfile.h"
#include "platform/screen/screen.h"
#include "tavernix/callerline.h"
#include "tavernix/fatal.h"
#include "tavernix/lineinput.h"
#include "tavernix/log.h"
#include "tavernix/output.h"
#include "tavernix/renderline.h"
#include "tavernix/selection.h"
#include "tavernix/session.h"
#include "tavernix/statusline.h"
#include "tavernix/timeleft.h"
#include "tavernix/timeslice.h"

namespace {

const char* const kCrLf = "\r\n";
constexpr long kChunk = 65536;

std::string bytes(const char* s, std::size_t n) { return std::string(s, n); }

void showprompt(int16_t& stopflag) {
  modemsend(videopick("", "\x1b[1;33;40m", bytes("\x16\x01\x01", 3)));
  renderline(fieldblanktrim(dorparm.tavernix.prompt), stopflag);
  debugline("Printing Prompt!");
  modemsend(videopick("", "\x1b[1;36;40m", bytes("\x16\x01\x0F", 3)));
}

// After a message from the sysop, the caller is asked again.
void showpromptagain() {
  int16_t stopflag = 0;
  showprompt(stopflag);
}

// The menu file line by line: split at LF, a CR before it dropped, any other
// byte kept, no limit on a line's length. Read in chunks, so only the line
// being rendered is held.
void showmenufile(int16_t& stopflag) {
  const std::string name = trimfield(dorparm.menufile);
  platform::dosfile f;
  // Opened first: a search tells only why there is none.
  if (!f.open(name, platform::filemode::read)) {
    if (fileexists(name) != 0) return;
    // The caller still gets the prompt; the sysop learns why there is no menu,
    // once a call rather than at every pass.
    static bool reported = false;
    if (!reported) logline("Menu file " + name + " not found");
    reported = true;
    return;
  }
  debugline("Showing File " + name);

  // Left unfilled: only the pages a read lands in are touched.
  const std::unique_ptr<char[]> chunk(new char[static_cast<std::size_t>(kChunk)]);
  std::string line;  // a line that runs across chunks, or ends in LF alone
  auto render = [&](std::string_view text) {
    checkcarrier();
    renderline(text, stopflag);
    return stopflag == 0;
  };
  auto renderheld = [&]() {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line += kCrLf;
    const bool more = render(line);
    line.clear();
    return more;
  };
  long at = 0;
  for (;;) {
    const long got = f.readat(at, chunk.get(), kChunk);
    if (got <= 0) break;
    at += got;
    std::string_view data(chunk.get(), static_cast<std::size_t>(got));
    while (!data.empty()) {
      const std::size_t lf = data.find('\n');
      if (lf == std::string_view::npos) {
        line.append(data);
        break;
      }
      // A whole line with its CR LF is rendered where it lies in the chunk.
      if (line.empty() && lf > 0 && data[lf - 1] == '\r') {
        if (!render(data.substr(0, lf + 1))) return;
      } else {
        line.append(data.substr(0, lf));
        if (!renderheld()) return;
      }
      data.remove_prefix(lf + 1);
    }
    if (got < kChunk) break;  // a short read is the end
  }
  if (!line.empty()) renderheld();
}

// One pass; returns to start the next one.
void menupass(const optionlist& options) {
  counttime();
  setstatusrow();
  dvslicewhenpresent();

  // The menu leaves in a few large sends, before the prompt waits; the keys'
  // echo and what the pick sends next go out together before the next wait.
  holdoutput(true);
  modemsend("\f");
  platform::screenclear();

  screenwrite("\r\n\x1b[0;31;40m ");
  modemsend(videopick("\r\n", "\r\n\x1b[0;31;40m ", bytes("\r\n\x16\x01\x02", 5)));

  const std::string banner = bannerline();
  dorparm.overwrite = -1;
  screenwrite(banner + kCrLf);
  dorparm.overwrite = 0;

  statusline();
  checkcarrier();

  modemsend(banner + kCrLf + kCrLf);

  if (dorparm.desqview != 0)
    screenwrite("\x1b[1;32;40m" + std::string(28, ' ') + "Detected DesqView V" +
                fieldtext(dorparm.dvversion) + kCrLf);

  modemsend(videopick("", "\x1b[0;31;40m", bytes("\x16\x01\x01", 3)));

  debugline("Help Level " + numtext(dorparm.tavernix.helplevel));

  int16_t stopflag = 0;
  if (dorparm.tavernix.helplevel != 0) {
    showmenufile(stopflag);
  } else {
    logline("Help Level too high to show menu file");
    debugline("Help level too high to show menu file");
  }

  showprompt(stopflag);
  statusline();

  const std::string typed = lineinput(0, showpromptagain);
  if (typed == "\r") return;

  checkcarrier();
  const std::string sel = trimtext(std::string_view(typed).substr(0, typed.size() - 1));
  debugline("User selected " + sel);

  if (sel == "?") {
    dorparm.tavernix.helplevel = -1;
    return;
  }

  setfield(dorparm.selection, sel.substr(0, 3));
  selectioncheck(options);
}

}  // namespace

void menuloop(const optionlist& options) {
  for (;;) {
    menupass(options);
    holdoutput(false);
  }
}
