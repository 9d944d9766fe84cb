// The variable-link panel, as far as the engine reaches it.
#pragma once

#include <cstdint>
#include <functional>

// Set to 1 to have the panel rebuilt on its next refresh, which reads and clears it.
extern std::uint8_t panelRefreshRequest;

// The panel is shown.
bool IsVarLinkPaletteVisible();
// Lays the panel out and titles it for the mode, then refreshes it.
void LayoutPaletteForMode(std::uint16_t mode);

// The panel is not built yet: it is never shown and laying it out does nothing. A test can
// stand functions in for both; empty functions put the defaults back.
struct VarLinkPanelForTesting {
  std::function<bool()> isVisible;
  std::function<void(std::uint16_t mode)> layoutForMode;
};
void SetVarLinkPanelForTesting(VarLinkPanelForTesting panel);
