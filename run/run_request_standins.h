// What the start checks need of pieces that are not here yet: the control-box check, and the
// dialogs the checks open (the merge dialog, the record duplication and the label sort). Each
// default does what a missing piece does, or opens the dialog, and a test can stand a function
// in for it.
#pragma once

#include <cstdint>
#include <functional>

#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "run/record_copies.h"

// 1 when the document has a copies control frame (in *copiesFrame), else 0; *error set when
// the check found a fault that ends the start (the user was told). None without the check.
std::int16_t CheckControlBoxes(const UIDRef& document, UIDRef* copiesFrame, std::uint8_t* error);

// Each answers false when the user cancelled. The merge dialog.
bool RunMergeDialogStandIn();
// The record-duplication dialog, which shows and answers the copies and the copies field
// (RunRecordDuplicationDialog without a function of the test's).
bool RunRecordDuplicationDialogStandIn(std::int32_t* copies, PMString* copiesField);
// The label-sort dialog, which answers the settings (RunLabelSortDialog without a function of
// the test's).
bool RunLabelSortDialogStandIn(LabelSortSettings* settings);

struct RunRequestStandIns {
  // Stands in for the page-rule count of the document (the rules module's).
  std::function<std::uint32_t(const UIDRef& document)> countRulePages;
  std::function<std::int16_t(const UIDRef& document, UIDRef* copiesFrame, std::uint8_t* error)>
      checkControlBoxes;
  std::function<bool()> mergeDialog;
  std::function<bool(std::int32_t* copies, PMString* copiesField)> recordDuplicationDialog;
  std::function<bool(LabelSortSettings* settings)> labelSortDialog;
};
void SetRunRequestStandInsForTesting(RunRequestStandIns standIns);
// The page-rule count of the document, through the test's function when one is set.
std::uint32_t CountRulePagesForRun(const UIDRef& document);
