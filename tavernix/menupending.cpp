// Until the menu pass is built, a call that reaches it ends through the
// program-wide handler: no exit file, so the launcher returns the caller to
// the BBS instead of starting a door. Weak, so that menu.cpp (which sorts
// before this file in the library) takes over as soon as it exists; delete
// this file then.
#include "platform/fault.h"
#include "tavernix/menu.h"

namespace {
constexpr int kFeatureUnavailable = 73;
}

[[gnu::weak]] void menuloop() {
  TX_FAULT(kFeatureUnavailable, "the menu pass is not part of this build");
}
