// The menus and actions of the two product modes.
#pragma once

#include <cstdint>
#include <functional>

// Removes the menus and actions of both modes and installs those of the mode.
void RebuildMenusForMode(std::uint16_t mode);

// The menus are not built yet, so the rebuild does nothing. A test can stand a function in
// for it; an empty function puts the default back.
using RebuildMenusForModeFn = std::function<void(std::uint16_t mode)>;
void SetRebuildMenusForModeForTesting(RebuildMenusForModeFn fn);
