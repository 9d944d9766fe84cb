#include "run/sibling_module_clients.h"

#include <utility>

namespace {
CopyFitGetMethodNameFn& Override() {
  static CopyFitGetMethodNameFn fn;
  return fn;
}
}  // namespace

std::int32_t VORACopyFitGetMethodName(StringPtr name, std::int16_t method) {
  name[0] = 0;
  return Override() ? Override()(name, method) : -1;
}

void SetCopyFitGetMethodNameForTesting(CopyFitGetMethodNameFn fn) {
  Override() = std::move(fn);
}
