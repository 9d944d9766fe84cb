/*
 * Routes each call to the function a test has set, or else to a default: the page-rule count, a
 * dialog or a fixed answer.
 */
#include "run/run_request_standins.h"

#include <utility>

#include "dialogs/run_dialog_variables.h"
#include "run/record_passes.h"

namespace {
RunRequestStandIns& StandIns() {
  static RunRequestStandIns standIns;
  return standIns;
}
}  // namespace

std::uint32_t CountRulePagesForRun(const UIDRef& document) {
  return StandIns().countRulePages ? StandIns().countRulePages(document)
                                   : VORACountRulePages(document);
}

std::int16_t CheckControlBoxes(const UIDRef& document, UIDRef* copiesFrame, std::uint8_t* error) {
  if (error) *error = 0;
  if (StandIns().checkControlBoxes)
    return StandIns().checkControlBoxes(document, copiesFrame, error);
  return 0;
}

bool RunMergeDialogStandIn() {
  // With none set the answer is false, the same as a cancelled dialog.
  return StandIns().mergeDialog ? StandIns().mergeDialog() : false;
}

bool RunRecordDuplicationDialogStandIn(std::int32_t* copies, PMString* copiesField) {
  if (StandIns().recordDuplicationDialog)
    return StandIns().recordDuplicationDialog(copies, copiesField);
  return RunRecordDuplicationDialog(copies, copiesField);
}

bool RunLabelSortDialogStandIn(LabelSortSettings* settings) {
  return StandIns().labelSortDialog ? StandIns().labelSortDialog(settings)
                                    : RunLabelSortDialog(settings);
}

void SetRunRequestStandInsForTesting(RunRequestStandIns standIns) {
  // Replaces the whole set, so a member left empty returns to its default.
  StandIns() = std::move(standIns);
}
