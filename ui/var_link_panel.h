// The variable-link panel, as far as the engine reaches it.
#pragma once

#include <cstdint>
#include <functional>

// Set to 1 to have the panel rebuilt on its next refresh, which reads and clears it.
extern std::uint8_t panelRefreshRequest;
// Set to 1 by the document watch when the front document brought its definition, so that
// the panel is rebuilt on a later tick.
extern std::uint16_t panelRefreshFlag;

// The panel is shown.
bool IsVarLinkPaletteVisible();
// Lays the panel out and titles it for the mode, then refreshes it.
void LayoutPaletteForMode(std::uint16_t mode);
// One idle tick's refresh: lays the panel out once and refreshes it, and refreshes the open
// data preview.
void IdleRefreshPanels();

// The panel is not built yet: it is never shown and laying it out does nothing. A test can
// stand functions in for both; empty functions put the defaults back.
struct VarLinkPanelForTesting {
  std::function<bool()> isVisible;
  std::function<void(std::uint16_t mode)> layoutForMode;
};
void SetVarLinkPanelForTesting(VarLinkPanelForTesting panel);
// Nor is the idle refresh, which does nothing; the same holds for its stand-in.
using IdleRefreshPanelsFn = std::function<void()>;
void SetIdleRefreshPanelsForTesting(IdleRefreshPanelsFn fn);
