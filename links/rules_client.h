// The engine's messages to the rules module ('ZRKw'). The gateway does not route that code,
// so the messages are sent and never arrive: the system runs without a rules engine.
#pragma once

#include <functional>

// Tells the rules module that the preferences, the product mode or the panel settings
// changed (selector 2031, no parameters). Its answer is not used.
void RulesMsg2031SettingsChanged();

// A test can see the message in place of the module that never receives it; an empty
// function puts the default back.
using RulesMsg2031Fn = std::function<void()>;
void SetRulesMsg2031ForTesting(RulesMsg2031Fn fn);
