#include "common/gamrecord.h"

namespace {
template <class R, class V>
void visit(R& r, const V& v) {
  v(0, r.name);
  v(30, r.active);
  v(32, r.offline);
  v(kGamOptionOffset, r.option);
  v(95, r.path);
  v(155, r.doortype);
  v(157, r.fossil);
  v(159, r.maxtime);
  v(161, r.privil);
  v(163, r.password);
  v(173, r.comment);
  v(233, r.loading);
}
}  // namespace

void gamrecord::load(const uint8_t* p) { visit(*this, fieldloader{p}); }
void gamrecord::store(uint8_t* p) const { visit(*this, fieldstorer{p}); }

long gamrecordcount(long filesize) {
  if (filesize <= 0) return 0;
  const long len = static_cast<long>(kGamLength);
  return (filesize + len / 2) / len;  // a partial record of 147 bytes or more counts
}
