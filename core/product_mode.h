// The product mode: the variable-data mode (owner "Rastelmo") or the pricing mode (owner
// "Tallivo"), held in Globals().productMode. The mode decides which menus exist, which
// class of data-tag text attribute carries links and which owner name stored tags carry.
// Each mode keeps its own four mode-specific options in the preferences across switches
// and restarts.
#pragma once

#include <cstdint>

inline constexpr std::uint16_t kProductModeVariableData = 0;
inline constexpr std::uint16_t kProductModePricing = 1;

// The class IDs of the companion component's data-tag text attribute, by mode.
inline constexpr std::uint32_t kDataTagAttrClassVariableData = 0xC3906;
inline constexpr std::uint32_t kDataTagAttrClassPricing = 0xACE06;

inline constexpr const char* kOwnerNameVariableData = "Rastelmo";
inline constexpr const char* kOwnerNamePricing = "Tallivo";

// Switches to the mode: exchanges the mode-specific options, saves the preferences,
// rebuilds the menus, sets the mode, lays the panel out for it (or leaves that to the
// panel's next refresh while it is hidden) and tells the rules module. With onlyIfChanged
// set and the mode already active nothing happens. Answers 0.
//
// Runs between commands, never inside a run: callers that might run during a merge ask
// VORAIsRunIdle first.
std::int16_t VORASetActiveMode(std::uint16_t mode, std::int16_t onlyIfChanged);

// Stores the data-tag attribute class of the current mode; answers out.
std::uint32_t* GetModuleID(std::uint32_t* out);
// The owner name of tags and commands in the current mode.
const char* GetModuleName();

// The merge run is idle.
bool VORAIsRunIdle();
// Has the variable-link panel rebuilt on its next refresh.
void VORARequestPanelRefresh();
