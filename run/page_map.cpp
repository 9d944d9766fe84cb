#include "run/page_map.h"

#include <utility>

namespace {
PageMapForTesting& Override() {
  static PageMapForTesting pageMap;
  return pageMap;
}
}  // namespace

std::int16_t VORAAllocPageMap(std::int16_t err) {
  if (err != 0) return err;
  return Override().alloc ? Override().alloc(err) : err;
}

std::int16_t VORAFreePageMap(std::int16_t err) {
  return Override().free ? Override().free(err) : err;
}

void SetPageMapForTesting(PageMapForTesting pageMap) {
  Override() = std::move(pageMap);
}
