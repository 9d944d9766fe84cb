#include "links/tag_display.h"

#include <utility>

namespace {
ToggleDataTagHiliteFn& Override() {
  static ToggleDataTagHiliteFn fn;
  return fn;
}
}  // namespace

void ToggleDataTagHilite() {
  if (Override()) Override()();
}

void SetToggleDataTagHiliteForTesting(ToggleDataTagHiliteFn fn) {
  Override() = std::move(fn);
}
