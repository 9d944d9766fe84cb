#include "links/rules_client.h"

#include <cstring>
#include <utility>

#include "core/sibling_modules.h"

namespace {
constexpr std::int32_t kRulesSettingsChanged = 2031;
constexpr std::int32_t kRulesInitForDefinition = 2015;

// Offsets in the parameter block of selector 2015.
constexpr std::size_t kInitRuleSetSlot = 0;  // address of the rule-set block pointer
constexpr std::size_t kInitSizeSlot = 8;     // address of the u32 block size
constexpr std::size_t kInitNameSlot = 48;    // the definition's name

RulesMsg2031Fn& Override() {
  static RulesMsg2031Fn fn;
  return fn;
}

RulesModuleFn& ModuleOverride() {
  static RulesModuleFn fn;
  return fn;
}

void SendToRulesModule(ModuleMessage* message) {
  if (ModuleOverride()) {
    ModuleOverride()(*message);
    return;
  }
  VORACallModule(kModuleRulesEngine, message);
}

template <typename T>
void PutSlot(unsigned char* block, std::size_t offset, T value) {
  std::memcpy(block + offset, &value, sizeof value);
}
}  // namespace

void RulesMsg2031SettingsChanged() {
  if (Override()) {
    Override()();
    return;
  }
  ModuleMessage message = MakeModuleMessage(kRulesSettingsChanged, nullptr, nullptr);
  SendToRulesModule(&message);
}

std::int16_t RulesMsg2015Init(ConstStr255Param definitionName, void* ruleSetBlock,
                              std::uint32_t blockSize) {
  unsigned char params[kRulesParamBlockSize] = {};
  void* block = ruleSetBlock;
  std::uint32_t size = blockSize;
  PutSlot(params, kInitRuleSetSlot, &block);
  PutSlot(params, kInitSizeSlot, &size);
  PutSlot(params, kInitNameSlot, definitionName);
  ModuleMessage message = MakeModuleMessage(kRulesInitForDefinition, params, nullptr);
  SendToRulesModule(&message);
  return static_cast<std::int16_t>(message.result);
}

void SetRulesMsg2031ForTesting(RulesMsg2031Fn fn) {
  Override() = std::move(fn);
}

void SetRulesModuleForTesting(RulesModuleFn fn) {
  ModuleOverride() = std::move(fn);
}
