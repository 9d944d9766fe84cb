/*
 * Holds the two refresh flags and routes panel calls to replaceable functions.
 */
#include "ui/var_link_panel.h"

#include <utility>

std::uint8_t panelRefreshRequest = 0;
std::uint16_t panelRefreshFlag = 0;

namespace {
VarLinkPanelForTesting& Override() {
  static VarLinkPanelForTesting panel;
  return panel;
}
IdleRefreshPanelsFn& IdleRefreshOverride() {
  static IdleRefreshPanelsFn fn;
  return fn;
}
}  // namespace

bool IsVarLinkPaletteVisible() {
  // Each member is checked on its own, so a test may supply one and leave the other empty.
  return Override().isVisible ? Override().isVisible() : false;
}

void LayoutPaletteForMode(std::uint16_t mode) {
  if (Override().layoutForMode) Override().layoutForMode(mode);
}

void IdleRefreshPanels() {
  if (IdleRefreshOverride()) IdleRefreshOverride()();
}

void SetIdleRefreshPanelsForTesting(IdleRefreshPanelsFn fn) {
  IdleRefreshOverride() = std::move(fn);
}

void SetVarLinkPanelForTesting(VarLinkPanelForTesting panel) {
  Override() = std::move(panel);
}
