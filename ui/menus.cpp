/*
 * Forwards the two menu requests to replaceable functions, each held in a function-local static
 * that is built on first use. Without one a request does nothing; the check is needed because
 * calling an empty std::function throws.
 */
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

namespace {
AddOutputFormatMenuItemFn& MenuItemOverride() {
  static AddOutputFormatMenuItemFn fn;
  return fn;
}
}  // namespace

void AddOutputFormatMenuItem(std::uint32_t driverId) {
  if (MenuItemOverride()) MenuItemOverride()(driverId);
}

void SetAddOutputFormatMenuItemForTesting(AddOutputFormatMenuItemFn fn) {
  MenuItemOverride() = std::move(fn);
}
