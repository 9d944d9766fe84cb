// The engine API's top-level requests that a sibling module sends about itself: its
// presence (which decides what the preferences and the menus offer) and, for the two
// product modules, its registration with its mode's settings block. They are handled at
// once, without a mode switch, with or without a caller record.
#pragma once

#include "run/engine_api.h"

// 546: the current DDF holds the front document's definition; the status into the caller
// record when there is one.
void OpEnsureDocumentDdf(ModuleCallerRecord* caller, const ApiArgs& args);
// 556: the two data modules are present.
void OpDataModulesPresent(ModuleCallerRecord* caller, const ApiArgs& args);
// 569: the 2D-barcode module is present.
void OpBarcode2DPresent(ModuleCallerRecord* caller, const ApiArgs& args);
// 585: the styles enabler is present: price styles apply in the variable-data mode too, and
// the next idle tick rebuilds the menus for the current mode.
void OpStylesEnablerPresent(ModuleCallerRecord* caller, const ApiArgs& args);
// 609: the HTTP transfer module is present.
void OpHttpTransferPresent(ModuleCallerRecord* caller, const ApiArgs& args);
// 619: the action-frame rules module is present.
void OpActionFrameRulesPresent(ModuleCallerRecord* caller, const ApiArgs& args);
// 1400 and 1401: the variable-data and the pricing product module register and hand over
// their mode's settings block (A1, 1,508 bytes, theirs). The variable-data module's
// registration switches to its mode and remembers the mode the preferences held; the
// pricing module's switches to its mode when the variable-data module has not registered or
// that remembered mode is the pricing mode. Either has the panel laid out again.
void OpRegisterVariableDataModule(ModuleCallerRecord* caller, const ApiArgs& args);
void OpRegisterPricingModule(ModuleCallerRecord* caller, const ApiArgs& args);
