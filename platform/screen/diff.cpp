/*
 * Compares the frame with a remembered copy, gathers differing cells into runs and updates the
 * copy in the same pass, so repeating the call on an unchanged frame returns no runs.
 */
#include "platform/screen/diff.h"

#include <algorithm>

namespace platform {

namespace {

bool samecell(cell a, cell b) { return a.ch == b.ch && a.attr == b.attr; }

}  // namespace

std::vector<cellrun> framechanges(const framebuffer& f, drawnframe& drawn, int offset, int cols) {
  std::vector<cellrun> runs;
  if (!drawn.cells) drawn.cells = std::make_unique<cell[]>(kScreenCols * kScreenMaxRows);
  // The copy is indexed by frame row, so at a new offset even equal cells belong on other view
  // rows.
  const bool all = !drawn.valid || drawn.offset != offset;
  cols = std::clamp(cols, 0, kScreenCols);
  for (int row = std::max(offset, 0); row < f.rows; ++row) {
    const cell* const now = rowcells(f, row);
    cell* const was = &drawn.cells[static_cast<size_t>(row) * kScreenCols];
    for (int col = 0; col < cols;) {
      if (!all && samecell(was[col], now[col])) {
        ++col;
        continue;
      }
      cellrun run;
      run.row = row - offset;
      run.col = col;
      // Changes at columns 3, 4 and 7 give runs at 3 and 7; with all set, the row is one run.
      for (; col < cols && (all || !samecell(was[col], now[col])); ++col) {
        run.cells.push_back(now[col]);
        was[col] = now[col];
      }
      runs.push_back(std::move(run));
    }
  }
  drawn.valid = true;
  drawn.offset = offset;
  return runs;
}

}  // namespace platform
