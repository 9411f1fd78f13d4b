/*
 * Each overlay turns its value into bytes and passes them to one clipping copy, so the bounds rule
 * lives in a single place. The finished record goes to disk as record n, its vector's size serving
 * as the file's record length.
 */
#include "tavernix/doorfile/pcbrecord.h"

#include "common/fields.h"
#include "common/recordfile.h"
#include "tavernix/doorfile/mbf.h"

namespace {

void overlaybytes(pcbrecord& rec, std::size_t position, const uint8_t* data, std::size_t n) {
  // Position 0 has to go first: position - 1 below is unsigned and would wrap.
  if (position == 0 || position > rec.bytes.size()) return;
  // Room includes the byte at the position itself: position 15 of 16 leaves 16 - 14 = 2 bytes.
  const std::size_t room = rec.bytes.size() - (position - 1);
  if (n > room) n = room;
  for (std::size_t i = 0; i < n; ++i) rec.bytes[position - 1 + i] = data[i];
}

}  // namespace

pcbrecord blankrecord(std::size_t length) { return pcbrecord{std::vector<uint8_t>(length, ' ')}; }

void overlaytext(pcbrecord& rec, std::size_t position, std::size_t width, std::string_view text) {
  const std::size_t n = text.size() < width ? text.size() : width;
  overlaybytes(rec, position, reinterpret_cast<const uint8_t*>(text.data()), n);
}

void overlaybyte(pcbrecord& rec, std::size_t position, uint8_t value) {
  overlaybytes(rec, position, &value, 1);
}

void overlayint(pcbrecord& rec, std::size_t position, int16_t value) {
  uint8_t b[2];
  puti16(b, value);
  overlaybytes(rec, position, b, 2);
}

void overlaysingle(pcbrecord& rec, std::size_t position, double value) {
  const auto b = mbfsingle(value);
  overlaybytes(rec, position, b.data(), b.size());
}

void overlaydouble(pcbrecord& rec, std::size_t position, double value) {
  const auto b = mbfdouble(value);
  overlaybytes(rec, position, b.data(), b.size());
}

void writepcbrecord(const std::string& path, long n, const pcbrecord& rec) {
  writerecord(path, rec.bytes.size(), n, rec.bytes.data(), true);
}
