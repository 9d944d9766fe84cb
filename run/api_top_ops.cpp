#include "run/api_top_ops.h"

#include "core/engine_globals.h"
#include "core/prefs_block.h"
#include "core/prefs_file.h"
#include "core/product_mode.h"
#include "data/embedded_ddf.h"

namespace {

// A module announces itself: its flag is set and kept in the preferences file.
void SetPresent(std::uint8_t& flag) {
  flag = 1;
  SavePrefsFile();
}

// The product module of the mode registers with its settings block.
void RegisterProductModule(std::uint16_t mode, const ApiArgs& args) {
  EngineGlobals& g = Globals();
  g.productModeRegistered[mode] = 1;
  g.productModeAvailable[mode] = 1;
  g.productModeSettings[mode] = args.Pointer(1);
}

}  // namespace

void OpEnsureDocumentDdf(ModuleCallerRecord* caller, const ApiArgs&) {
  const std::int16_t status = EnsureDocumentDdf(nullptr);
  if (caller) SetCallerStatus(caller, status);
}

void OpDataModulesPresent(ModuleCallerRecord*, const ApiArgs&) {
  PrefsBlock& prefs = Prefs();
  prefs.reportModulePresentA = 1;
  SetPresent(prefs.reportModulePresentB);
}

void OpBarcode2DPresent(ModuleCallerRecord*, const ApiArgs&) {
  SetPresent(Prefs().Use2DBarcodes);
}

void OpStylesEnablerPresent(ModuleCallerRecord*, const ApiArgs&) {
  SetPresent(Prefs().PriceStylesInVariableData);
  Globals().menusBuilt = 0;
}

void OpHttpTransferPresent(ModuleCallerRecord*, const ApiArgs&) {
  SetPresent(Prefs().HttpAssetsEnabled);
}

void OpActionFrameRulesPresent(ModuleCallerRecord*, const ApiArgs&) {
  SetPresent(Prefs().actionFrameRulesPresent);
}

void OpRegisterVariableDataModule(ModuleCallerRecord*, const ApiArgs& args) {
  EngineGlobals& g = Globals();
  RegisterProductModule(kProductModeVariableData, args);
  g.variableDataModuleRegistered = 1;
  // Taken before the switch, which stores its own mode there.
  g.modeToRestore = Prefs().lastProductMode;
  VORASetActiveMode(kProductModeVariableData, 0);
  g.panelLaidOut = 0;
}

void OpRegisterPricingModule(ModuleCallerRecord*, const ApiArgs& args) {
  EngineGlobals& g = Globals();
  RegisterProductModule(kProductModePricing, args);
  if (!g.variableDataModuleRegistered || g.modeToRestore == kProductModePricing) {
    VORASetActiveMode(kProductModePricing, 0);
  }
  g.panelLaidOut = 0;
}
