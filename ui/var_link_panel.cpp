#include "ui/var_link_panel.h"

#include <utility>

std::uint8_t panelRefreshRequest = 0;

namespace {
VarLinkPanelForTesting& Override() {
  static VarLinkPanelForTesting panel;
  return panel;
}
}  // namespace

bool IsVarLinkPaletteVisible() {
  return Override().isVisible ? Override().isVisible() : false;
}

void LayoutPaletteForMode(std::uint16_t mode) {
  if (Override().layoutForMode) Override().layoutForMode(mode);
}

void SetVarLinkPanelForTesting(VarLinkPanelForTesting panel) {
  Override() = std::move(panel);
}
