// The answers to sibling modules that drive the engine, as far as the document watch
// reaches them.
#pragma once

#include <cstdint>
#include <functional>

// When a module waits for the end of an asynchronous engine request, tells it (message 402
// with the result code and the flag) and forgets it; otherwise does nothing. Answers 0.
//
// The engine API is not built yet, so no module ever waits and this does nothing. A test
// can stand a function in for it; an empty function puts the default back.
std::int16_t VORANotifyCallerModule(std::uint8_t flag, std::int16_t result);
using NotifyCallerModuleFn = std::function<void(std::uint8_t flag, std::int16_t result)>;
void SetNotifyCallerModuleForTesting(NotifyCallerModuleFn fn);
