/*
 * Turns a record number into a byte offset and moves one record between a buffer and a file. Both
 * functions go through recordoffset first, so a bad number faults before the file is touched.
 */
#include "common/recordfile.h"

#include <cstring>
#include <limits>

#include "platform/host/dosfile.h"
#include "platform/host/fault.h"

namespace {

// Offset of record n; record numbers start at 1.
long recordoffset(std::size_t length, long n) {
  const long len = static_cast<long>(length);
  // The zero-length test must precede the division; the last test keeps the product from
  // overflowing.
  if (n < 1 || length == 0 || n - 1 > std::numeric_limits<long>::max() / len)
    TX_FAULT(platform::kFaultOutOfRange, "bad record number " + std::to_string(n));
  return (n - 1) * len;
}

}  // namespace

bool readrecord(const std::string& dospath, std::size_t length, long n, uint8_t* buf) {
  const long offset = recordoffset(length, n);
  platform::dosfile f;
  if (!f.open(dospath, platform::filemode::read)) return false;
  long got = f.readat(offset, buf, static_cast<long>(length));
  // Left negative, the count would put the fill before buf.
  if (got < 0) got = 0;
  std::memset(buf + got, 0, length - static_cast<std::size_t>(got));
  return true;
}

void writerecord(const std::string& dospath, std::size_t length, long n, const uint8_t* buf,
                 bool privatefile) {
  platform::updatewholefile(dospath, recordoffset(length, n), buf, static_cast<long>(length),
                            privatefile);
}
