#include "reports/pass_through.h"

#include <utility>

namespace {
ToggleImagePassThroughFn& Override() {
  static ToggleImagePassThroughFn fn;
  return fn;
}
}  // namespace

void ToggleImagePassThrough(const UIDRef& item) {
  if (Override()) Override()(item);
}

void SetToggleImagePassThroughForTesting(ToggleImagePassThroughFn fn) {
  Override() = std::move(fn);
}
