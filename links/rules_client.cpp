#include "links/rules_client.h"

#include <utility>

#include "core/module_gateway.h"
#include "core/sibling_modules.h"

namespace {
constexpr std::int32_t kRulesSettingsChanged = 2031;

RulesMsg2031Fn& Override() {
  static RulesMsg2031Fn fn;
  return fn;
}
}  // namespace

void RulesMsg2031SettingsChanged() {
  if (Override()) {
    Override()();
    return;
  }
  ModuleMessage message = MakeModuleMessage(kRulesSettingsChanged, nullptr, nullptr);
  VORACallModule(kModuleRulesEngine, &message);
}

void SetRulesMsg2031ForTesting(RulesMsg2031Fn fn) {
  Override() = std::move(fn);
}
