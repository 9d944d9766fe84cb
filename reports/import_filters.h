// The host's text import providers, found by name. The index of a provider stays valid
// for the session, so start-up looks the three the engine uses up once.
#pragma once

#include <cstdint>
#include <functional>

// The index answered for a provider the host does not have.
inline constexpr std::int32_t kImportFilterAbsent = 6;

// The index of the host text import provider whose name matches; kImportFilterAbsent when
// there is none.
std::int32_t FindImportFilter(const char* providerName);

// The host stand-in offers no text import providers yet, so every name is absent. A test
// can answer in their place; an empty function puts the default back.
using FindImportFilterFn = std::function<std::int32_t(const char* providerName)>;
void SetFindImportFilterForTesting(FindImportFilterFn fn);
