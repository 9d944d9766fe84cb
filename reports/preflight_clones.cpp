#include "reports/preflight_clones.h"

#include <utility>

namespace {
GetCloneFlagOfItemFn& Override() {
  static GetCloneFlagOfItemFn fn;
  return fn;
}
}  // namespace

std::uint16_t GetCloneFlagOfItem(const UIDRef& item) {
  return Override() ? Override()(item) : 0;
}

void SetGetCloneFlagOfItemForTesting(GetCloneFlagOfItemFn fn) {
  Override() = std::move(fn);
}
