// The preflight data list, as far as shut-down reaches it.
#pragma once

#include <cstdint>
#include <functional>

// Frees the list of preflight data when there is one and forgets it; answers the error
// unchanged, whatever it is.
//
// The preflight data is not built yet: there is never a list, so this only answers the
// error. A test can stand a function in for it; an empty function puts the default back.
std::int16_t FreePreflightData(std::int16_t err);
using FreePreflightDataFn = std::function<std::int16_t(std::int16_t err)>;
void SetFreePreflightDataForTesting(FreePreflightDataFn fn);
