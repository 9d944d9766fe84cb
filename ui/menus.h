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

// Adds the internal popup's item of an output driver (11011, 11007, 11001 or 11003; any
// other id adds nothing) while the variable-data menus are in place.
//
// The menus are not built yet, so this adds nothing. A test can stand a function in for it;
// an empty function puts the default back.
void AddOutputFormatMenuItem(std::uint32_t driverId);
using AddOutputFormatMenuItemFn = std::function<void(std::uint32_t driverId)>;
void SetAddOutputFormatMenuItemForTesting(AddOutputFormatMenuItemFn fn);
