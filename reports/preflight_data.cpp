#include "reports/preflight_data.h"

#include <utility>

namespace {
FreePreflightDataFn& Override() {
  static FreePreflightDataFn fn;
  return fn;
}
}  // namespace

std::int16_t FreePreflightData(std::int16_t err) {
  return Override() ? Override()(err) : err;
}

void SetFreePreflightDataForTesting(FreePreflightDataFn fn) {
  Override() = std::move(fn);
}
