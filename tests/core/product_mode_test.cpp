/*
 * Pins down what a switch of product mode does to the preferences, the globals, the menus, the
 * panel and the rules module, and in which order. The fixture puts recorders in place of the last
 * three, and they append to one shared call log. A test prepares preferences or globals, calls
 * VORASetActiveMode, then compares the live options, each mode's saved options and the log.
 * Preferences, globals and run state are process-wide, so the fixture resets them around each
 * test.
 */
#include "core/product_mode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/file_layer.h"
#include "core/prefs_block.h"
#include "core/prefs_file.h"
#include "core/sibling_modules.h"
#include "host/testing/fake_modules.h"
#include "host/testing/test_session.h"
#include "links/rules_client.h"
#include "run/run_state.h"
#include "ui/menus.h"
#include "ui/var_link_panel.h"

namespace {

using Options = std::array<std::uint8_t, 4>;

// Gathers the live options in the order in which the saved arrays hold them, so that live and
// saved sets compare directly.
Options ModeOptions() {
  const PrefsBlock& p = Prefs();
  return {p.alwaysUseDocumentDef, p.trimLinkSelection, p.docPassVariant, p.runVariantFlag};
}
Options Saved(const std::uint8_t (&saved)[4]) {
  return {saved[0], saved[1], saved[2], saved[3]};
}

// The two sets differ in all four bytes, so an option that a switch failed to load would show up
// in a comparison.
constexpr Options kVariableDataDefaults = {1, 0, 1, 1};
constexpr Options kPricingDefaults = {0, 1, 0, 0};

// The menus, the panel and the rules module as the switch reaches them: each call is
// recorded with the product mode in force at that moment, and the menus note whether the
// preferences on disk already carry the new mode.
class ProductModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before SetDefaultPrefs overwrites the shared block; TearDown writes this copy back.
    savedPrefs_ = std::make_unique<PrefsBlock>(Prefs());
    Globals() = EngineGlobals{};
    SetDefaultPrefs(0);
    SetRebuildMenusForModeForTesting([this](std::uint16_t mode) {
      // The note reads the preferences file during the call itself. "menus 1 in 0, saved 1"
      // therefore means that mode 1 was already on disk while the global mode was still 0.
      calls_.push_back("menus " + std::to_string(mode) + " in " + ModeNow() + SavedModeNote());
    });
    SetVarLinkPanelForTesting({[this] { return panelVisible_; },
                               [this](std::uint16_t mode) {
                                 calls_.push_back("panel " + std::to_string(mode) + " in " +
                                                  ModeNow());
                               }});
    modules_ = std::make_unique<host::testing::FakeModules>(session_.session());
    modules_->InstallUnrouted(kModuleRulesEngine).On(2031, [this](ModuleMessage& message) {
      calls_.push_back("rules in " + ModeNow());
      return message.result;
    });
  }
  void TearDown() override {
    // Both hooks capture this fixture, so they are emptied before it is destroyed; a later call
    // would otherwise reach a dead object.
    SetRebuildMenusForModeForTesting({});
    SetVarLinkPanelForTesting({});
    modules_.reset();
    GetRunState().phase = kRunPhaseIdle;
    panelRefreshRequest = 0;
    Globals() = EngineGlobals{};
    Prefs() = *savedPrefs_;
  }

  static std::string ModeNow() { return std::to_string(Globals().productMode); }
  static std::string PrefsPath() {
    IDFile file;
    GetPrefsFile(file);
    return file.GetUtf8Path();
  }
  // The last product mode that the preferences file holds; -1 without a file.
  static std::int32_t SavedLastProductMode() {
    FileRefNum ref = kNoFileRef;
    if (FileOpen(PrefsPath().c_str(), kFilePermRead, &ref, nullptr, 0) != kFileNoErr) return -1;
    std::uint16_t value = 0;
    std::int32_t count = 2;
    // The result of the seek is handed to the read as its incoming error, and the check after
    // closing looks at what the read returned.
    std::int16_t err =
        FileSetPos(ref, kFilePosFromStart, offsetof(PrefsBlock, lastProductMode), nullptr, 0);
    err = FileRead(ref, &value, &count, nullptr, err);
    FileClose(ref);
    // The unsigned value widens without a sign, so a stored 65535 comes back as 65535 and cannot
    // be mistaken for -1. A read of fewer than two bytes also gives -1.
    return err == kFileNoErr && count == 2 ? value : -1;
  }
  static std::string SavedModeNote() { return ", saved " + std::to_string(SavedLastProductMode()); }

  // Declared ahead of modules_, which is built on this session: members are destroyed in reverse
  // order, so the session outlives it.
  host::testing::TestSession session_;
  std::unique_ptr<host::testing::FakeModules> modules_;
  std::unique_ptr<PrefsBlock> savedPrefs_;
  bool panelVisible_ = false;
  std::vector<std::string> calls_;
};

TEST_F(ProductModeTest, TheFirstSwitchToPricingLoadsItsOptionsAndRunsEveryStepInOrder) {
  // Starts at 1 so that the 0 expected below must come from the switch.
  Globals().panelLaidOut = 1;

  EXPECT_EQ(VORASetActiveMode(kProductModePricing, 1), 0);

  EXPECT_EQ(Prefs().lastProductMode, kProductModePricing);
  EXPECT_EQ(ModeOptions(), kPricingDefaults);
  EXPECT_EQ(Saved(Prefs().vdpSavedModeOptions), kVariableDataDefaults);
  EXPECT_EQ(Saved(Prefs().pricingSavedModeOptions), kPricingDefaults);
  EXPECT_EQ(Globals().productMode, kProductModePricing);
  // The hidden panel is laid out for the new mode once it is shown again.
  EXPECT_EQ(Globals().panelLaidOut, 0);
  // The order is save, menus, global mode, rules module: the menus still see mode 0, the rules
  // module already sees mode 1.
  EXPECT_EQ(calls_, (std::vector<std::string>{"menus 1 in 0, saved 1", "rules in 1"}));
}

TEST_F(ProductModeTest, EachModeKeepsItsOwnOptionsAcrossSwitches) {
  // The reset globals are already in this mode, so the second argument has to be 0; with 1 the
  // call would return without loading the options.
  VORASetActiveMode(kProductModeVariableData, 0);  // first switch: the mode's saved options
  EXPECT_EQ(ModeOptions(), kVariableDataDefaults);

  Prefs().trimLinkSelection = 1;  // the user's choice in the variable-data mode
  VORASetActiveMode(kProductModePricing, 1);
  EXPECT_EQ(ModeOptions(), kPricingDefaults);
  // The loaded set was {1, 0, 1, 1}; the user's change to its second byte is stored when the mode
  // is left.
  EXPECT_EQ(Saved(Prefs().vdpSavedModeOptions), (Options{1, 1, 1, 1}));

  Prefs().runVariantFlag = 1;  // and one in the pricing mode
  VORASetActiveMode(kProductModeVariableData, 1);
  EXPECT_EQ(ModeOptions(), (Options{1, 1, 1, 1}));
  EXPECT_EQ(Saved(Prefs().pricingSavedModeOptions), (Options{0, 1, 0, 1}));

  VORASetActiveMode(kProductModePricing, 1);
  EXPECT_EQ(ModeOptions(), (Options{0, 1, 0, 1}));
}

TEST_F(ProductModeTest, OnlyIfChangedWithTheModeInForceDoesNothingAtAll) {
  Globals().panelLaidOut = 1;
  Prefs().trimLinkSelection = 1;

  EXPECT_EQ(VORASetActiveMode(kProductModeVariableData, 1), 0);

  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(SavedLastProductMode(), -1);  // not saved
  // Still the value from SetDefaultPrefs, since the call returned before recording a mode.
  EXPECT_EQ(Prefs().lastProductMode, 65535);
  EXPECT_EQ(Prefs().trimLinkSelection, 1);
  EXPECT_EQ(Globals().panelLaidOut, 1);
}

TEST_F(ProductModeTest, TheSameModeWithoutOnlyIfChangedSavesAndRebuildsButKeepsTheOptions) {
  VORASetActiveMode(kProductModeVariableData, 0);
  // Drops the entries of the first switch, so the log below belongs to the second call.
  calls_.clear();
  Prefs().trimLinkSelection = 1;

  EXPECT_EQ(VORASetActiveMode(kProductModeVariableData, 0), 0);

  // The live 1 stays while the saved set keeps its 0: repeating the mode neither loads nor stores
  // options.
  EXPECT_EQ(Prefs().trimLinkSelection, 1);
  EXPECT_EQ(Saved(Prefs().vdpSavedModeOptions), kVariableDataDefaults);
  EXPECT_EQ(calls_, (std::vector<std::string>{"menus 0 in 0, saved 0", "rules in 0"}));
}

TEST_F(ProductModeTest, AShownPanelIsLaidOutForTheNewModeAtOnce) {
  panelVisible_ = true;
  Globals().panelLaidOut = 1;

  VORASetActiveMode(kProductModePricing, 1);

  EXPECT_EQ(Globals().panelLaidOut, 1);
  // The panel call comes after the global mode has changed and before the rules module is told.
  EXPECT_EQ(calls_,
            (std::vector<std::string>{"menus 1 in 0, saved 1", "panel 1 in 1", "rules in 1"}));
}

TEST_F(ProductModeTest, AModeOtherThanTheTwoLeavesTheOptionsAlone) {
  VORASetActiveMode(kProductModePricing, 1);
  Prefs().docPassVariant = 1;

  VORASetActiveMode(2, 1);

  EXPECT_EQ(Prefs().lastProductMode, 2);
  // This is the pricing set {0, 1, 0, 0} with the third byte changed by hand above, so nothing was
  // loaded for mode 2.
  EXPECT_EQ(ModeOptions(), (Options{0, 1, 1, 0}));
  EXPECT_EQ(Globals().productMode, 2);
}

TEST_F(ProductModeTest, TheModeNamesTheTagAttributeClassAndTheOwner) {
  struct Case {
    std::uint16_t mode;
    std::uint32_t attributeClass;
    const char* owner;
  };
  // Mode 2 shares its answers with pricing: variable data is the special case and the other modes
  // tested fall together.
  const Case cases[] = {{kProductModeVariableData, 0xC3906, "Rastelmo"},
                        {kProductModePricing, 0xACE06, "Tallivo"},
                        {2, 0xACE06, "Tallivo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Globals().productMode = c.mode;
    std::uint32_t id = 0;
    // The function returns the pointer it was given as well as filling it.
    EXPECT_EQ(GetModuleID(&id), &id);
    EXPECT_EQ(id, c.attributeClass);
    EXPECT_STREQ(GetModuleName(), c.owner);
  }
}

TEST_F(ProductModeTest, TheRunIsIdleOnlyInPhaseZeroAndThePanelRefreshIsRequestedByFlag) {
  for (std::int32_t phase : {kRunPhaseIdle, kRunPhaseSetup, kRunPhaseRunning, kRunPhaseReport}) {
    GetRunState().phase = phase;
    EXPECT_EQ(VORAIsRunIdle(), phase == kRunPhaseIdle) << phase;
  }
  VORARequestPanelRefresh();
  EXPECT_EQ(panelRefreshRequest, 1);
}

}  // namespace
