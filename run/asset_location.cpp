#include "run/asset_location.h"

#include <utility>

namespace {
Is2DBarcodeItemFn& Override() {
  static Is2DBarcodeItemFn fn;
  return fn;
}
}  // namespace

std::uint8_t VORAIs2DBarcodeItem(const UIDRef& item, std::int32_t passThrough) {
  return Override() ? Override()(item, passThrough) : 0;
}

void SetIs2DBarcodeItemForTesting(Is2DBarcodeItemFn fn) {
  Override() = std::move(fn);
}
