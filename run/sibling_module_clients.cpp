#include "run/sibling_module_clients.h"

#include <utility>

#include "core/module_gateway.h"
#include "core/sibling_modules.h"
#include "host/db/uid_ref.h"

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

std::int32_t VORAFrameTaggerMsg1352(const UIDRef* item, void* b) {
  ModuleArgumentBlock arguments{};
  arguments.slots[0].pointer = const_cast<UIDRef*>(item);
  arguments.slots[1].pointer = b;
  ModuleMessage message = MakeModuleMessage(kFrameTaggerOp1352, nullptr, &arguments);
  VORACallModule(kModuleFrameTagger, &message);
  return message.result;
}
