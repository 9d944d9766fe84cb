#include "ui/menus.h"

#include <utility>

namespace {
RebuildMenusForModeFn& Override() {
  static RebuildMenusForModeFn fn;
  return fn;
}
}  // namespace

void RebuildMenusForMode(std::uint16_t mode) {
  if (Override()) Override()(mode);
}

void SetRebuildMenusForModeForTesting(RebuildMenusForModeFn fn) {
  Override() = std::move(fn);
}
