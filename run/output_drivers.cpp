#include "run/output_drivers.h"

#include <utility>

namespace {
NotifyCallerModuleFn& Override() {
  static NotifyCallerModuleFn fn;
  return fn;
}
}  // namespace

std::int16_t VORANotifyCallerModule(std::uint8_t flag, std::int16_t result) {
  if (Override()) Override()(flag, result);
  return 0;
}

void SetNotifyCallerModuleForTesting(NotifyCallerModuleFn fn) {
  Override() = std::move(fn);
}
