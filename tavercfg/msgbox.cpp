#include "tavercfg/msgbox.h"

#include <algorithm>

#include "platform/screen/screen.h"
#include "tavercfg/screenops.h"

namespace {

constexpr int kMaxLines = 23;
constexpr int kLowestBottom = 49;

// The boxes showing, the latest last: each keeps the rows it covers, so
// removing it puts back whatever showed before it, an earlier box included,
// and the earlier box is the one the next removal takes away.
std::vector<platform::savedcells> boxes;

// The column of a box's left frame: the box, its shadow included, centred.
int boxleft(int width) { return 40 - (width + 4) / 2; }

}  // namespace

std::vector<std::string> msgboxlines(std::string_view text, int width) {
  std::vector<std::string> lines;
  if (width < 1) width = 1;
  const std::size_t len = text.size();
  const std::size_t w = static_cast<std::size_t>(width);
  std::size_t start = 0;
  while (lines.size() < kMaxLines) {
    while (start < len && text[start] == ' ') ++start;
    std::size_t end = start + w;
    while (end > start && end < len && text[end] != ' ') --end;
    std::size_t next = end + 1;
    if (end == start && start < len) {  // one word wider than the box
      end = start + w;
      next = end;
    }
    lines.emplace_back(
        text.substr(std::min(start, len), std::min(end, len) - std::min(start, len)));
    if (next >= len) break;
    start = next;
  }
  return lines;
}

void msgbox(std::string_view text, int width, const screencfgrecord& cfg) {
  if (text.empty()) {
    if (boxes.empty()) return;
    platform::screenrestore(boxes.back());
    boxes.pop_back();
    return;
  }
  const std::vector<std::string> lines = msgboxlines(text, width);
  const int rows = platform::screenrows();
  int top = 0, col = 0;
  cursornow(top, col);
  const int n = static_cast<int>(lines.size());
  const int bottom = std::min({top + n + 1, kLowestBottom, rows - 1});
  boxes.push_back(
      platform::screensave(rectof(top, 1, std::min(bottom + 1, rows), platform::screencols())));

  const int left = boxleft(width);
  printat(edgeline(kFrameTopLeft, kFrameHorizontal, width + 2, kFrameTopRight), top, left,
          cfg.frameattr);
  for (int i = 0; i < n && top + 1 + i < bottom; ++i) {
    const int row = top + 1 + i;
    printat(edgeline(kFrameVertical, ' ', width + 2, kFrameVertical), row, left, cfg.frameattr);
    printat(lines[static_cast<std::size_t>(i)], row, left + 2, cfg.textattr);
  }
  printat(edgeline(kFrameBottomLeft, kFrameHorizontal, width + 2, kFrameBottomRight), bottom, left,
          cfg.frameattr);
  paintrect(top + 1, left + width + 4, bottom, left + width + 5, kShadowAttr);
  if (bottom + 1 <= rows)
    paintrect(bottom + 1, left + 2, bottom + 1, left + width + 5, kShadowAttr);
}

bool msgboxshowing() { return !boxes.empty(); }

int msgboxtextcol(int width) { return boxleft(width) + 2; }
