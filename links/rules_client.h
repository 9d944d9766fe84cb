// The engine's messages to the rules module ('ZRKw'). The gateway does not route that code,
// so the messages are sent and never arrive: the system runs without a rules engine, and
// every sender sees the preset result -1018.
#pragma once

#include <cstdint>
#include <functional>

#include "core/module_gateway.h"
#include "core/pstring.h"

// The parameter block of the rules messages.
inline constexpr std::int32_t kRulesParamBlockSize = 208;

// Tells the rules module that the preferences, the product mode or the panel settings
// changed (selector 2031, no parameters). Its answer is not used.
void RulesMsg2031SettingsChanged();

// Initialises the rules for a definition (selector 2015): the definition's name, its
// rule-set data block and the block's size. Answers the module's result, -1018 while the
// module is absent. A null name and block with size 0 tell the module that no definition
// is current.
std::int16_t RulesMsg2015Init(ConstStr255Param definitionName, void* ruleSetBlock,
                              std::uint32_t blockSize);

// A test can see the message in place of the module that never receives it; an empty
// function puts the default back.
using RulesMsg2031Fn = std::function<void()>;
void SetRulesMsg2031ForTesting(RulesMsg2031Fn fn);
// A test can answer the rules messages below the gateway: the function receives each
// message as the module would; an empty function puts the unrouted default back.
using RulesModuleFn = std::function<void(ModuleMessage& message)>;
void SetRulesModuleForTesting(RulesModuleFn fn);
