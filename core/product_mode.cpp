#include "core/product_mode.h"

#include "core/engine_globals.h"
#include "core/prefs_block.h"
#include "core/prefs_file.h"
#include "links/rules_client.h"
#include "run/run_state.h"
#include "ui/menus.h"
#include "ui/var_link_panel.h"

namespace {

constexpr std::size_t kModeOptionCount = 4;

void SaveModeOptions(std::uint8_t (&saved)[kModeOptionCount]) {
  const PrefsBlock& prefs = Prefs();
  saved[0] = prefs.alwaysUseDocumentDef;
  saved[1] = prefs.trimLinkSelection;
  saved[2] = prefs.docPassVariant;
  saved[3] = prefs.runVariantFlag;
}

void LoadModeOptions(const std::uint8_t (&saved)[kModeOptionCount]) {
  PrefsBlock& prefs = Prefs();
  prefs.alwaysUseDocumentDef = saved[0];
  prefs.trimLinkSelection = saved[1];
  prefs.docPassVariant = saved[2];
  prefs.runVariantFlag = saved[3];
}

// The options of the mode being left are saved before those of the new mode are loaded.
// Before the first switch (lastProductMode neither 0 nor 1) the options in force belong to
// no mode and are only replaced.
void ExchangeModeOptions(std::uint16_t previous, std::uint16_t mode) {
  PrefsBlock& prefs = Prefs();
  if (mode == kProductModePricing) {
    if (previous == kProductModePricing) return;
    if (previous == kProductModeVariableData) SaveModeOptions(prefs.vdpSavedModeOptions);
    LoadModeOptions(prefs.pricingSavedModeOptions);
  } else if (mode == kProductModeVariableData) {
    if (previous == kProductModeVariableData) return;
    if (previous == kProductModePricing) SaveModeOptions(prefs.pricingSavedModeOptions);
    LoadModeOptions(prefs.vdpSavedModeOptions);
  }
}

}  // namespace

std::int16_t VORASetActiveMode(std::uint16_t mode, std::int16_t onlyIfChanged) {
  EngineGlobals& g = Globals();
  if (onlyIfChanged && g.productMode == mode) return 0;

  PrefsBlock& prefs = Prefs();
  const std::uint16_t previous = prefs.lastProductMode;
  prefs.lastProductMode = mode;
  ExchangeModeOptions(previous, mode);
  SavePrefsFile();

  RebuildMenusForMode(mode);
  g.menusBuilt = 1;
  g.productMode = mode;
  if (IsVarLinkPaletteVisible()) {
    LayoutPaletteForMode(mode);
  } else {
    g.panelLaidOut = 0;
  }
  RulesMsg2031SettingsChanged();
  return 0;
}

std::uint32_t* GetModuleID(std::uint32_t* out) {
  *out = Globals().productMode != 0 ? kDataTagAttrClassPricing : kDataTagAttrClassVariableData;
  return out;
}

const char* GetModuleName() {
  return Globals().productMode != 0 ? kOwnerNamePricing : kOwnerNameVariableData;
}

bool VORAIsRunIdle() {
  return GetRunState().phase == kRunPhaseIdle;
}

void VORARequestPanelRefresh() {
  panelRefreshRequest = 1;
}
