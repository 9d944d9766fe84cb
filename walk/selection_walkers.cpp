#include "walk/selection_walkers.h"

#include <utility>

namespace {
ChangeKeysInPageItemFn& Override() {
  static ChangeKeysInPageItemFn fn;
  return fn;
}
}  // namespace

std::int32_t ChangeKeysInPageItem(IHierarchy* item, ConstStr255Param newKey, std::int16_t scope) {
  return Override() ? Override()(item, newKey, scope) : 0;
}

void SetChangeKeysInPageItemForTesting(ChangeKeysInPageItemFn fn) {
  Override() = std::move(fn);
}
