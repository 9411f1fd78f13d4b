/*
 * Serialises the cursor, its shape, the key count and the cells into one string, then swaps that
 * in as the target file.
 */
#include "platform/screen/dump.h"

#include <cstdio>
#include <string>

#include "platform/host/hostenv.h"
#include "platform/screen/screen.h"

namespace platform {

void screendump(long keys) {
  // Read once, on the first call: a later change of the variable has no effect.
  static const std::string target = hostenv("TX_SCREENDUMP");
  if (target.empty()) return;
  const int rows = screenrows();
  int crow = 0, ccol = 0;
  cursorget(crow, ccol);
  std::string out = "rows " + std::to_string(rows) + " cursor " + std::to_string(crow + 1) + " " +
                    std::to_string(ccol + 1) + " shape " + cursorshapename(getcursorshape()) +
                    " keys " + std::to_string(keys) + "\n";
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= screencols(); ++c) {
      const cell x = screencell(r, c);
      out += static_cast<char>(x.ch);
      out += static_cast<char>(x.attr);
    }
  // Written beside and renamed, so a reader never sees half a picture.
  const std::string temp = target + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // fclose() writes out what is still buffered and can fail too; unless both steps succeed, the
  // previous picture stays.
  if (std::fclose(f) == 0 && ok) std::rename(temp.c_str(), target.c_str());
}

}  // namespace platform
