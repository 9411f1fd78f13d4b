#include "common/gamrecord.h"

void gamrecord::load(const uint8_t* p) { gamfields(*this, fieldloader{p}); }
void gamrecord::store(uint8_t* p) const { gamfields(*this, fieldstorer{p}); }

long gamrecordcount(long filesize) {
  if (filesize <= 0) return 0;
  const long len = static_cast<long>(kGamLength);
  return (filesize + len / 2) / len;  // a partial record of 147 bytes or more counts
}
