#include "run/preflight_check_standins.h"

#include <utility>

#include "core/engine_services.h"
#include "dialogs/run_dialog_variables.h"
#include "reports/preflight_report.h"
#include "run/run_phase.h"
#include "run/run_queries.h"
#include "run/run_state.h"
#include "ui/widget_ops.h"

namespace {

// One turn of the run's record loop: the step built and applied, a build's empty pages
// removed, the counters and the page mix, the end of the step.
std::uint16_t RecordLoopStep(std::uint8_t firstStep, std::int16_t* abortFlag, std::uint16_t err) {
  RunState& run = GetRunState();
  std::int32_t r = VORARunApply(abortFlag, VORARunStep(firstStep, err));
  if (r == 0 && run.runMode == kRunModeFileBuildDoc)
    r = VORARemoveEmptyPages(&run.outputDocument, 0);
  run.groupsBuilt += run.groupsPerStep;
  for (std::int32_t i = 0; i < run.pageMapCount; ++i) {
    const PageMapEntry& group = run.pageMap[i];
    run.missingRecordsNoted += static_cast<std::int32_t>(VORAGroupMissingRecordCount(group));
    if (r == 0 && group.hasData != 0 && group.hasMissingRecord != 0) run.pageMixFlag |= 1;
  }
  return static_cast<std::uint16_t>(VORARunEndStep(static_cast<std::uint16_t>(r)));
}

std::uint8_t PreflightReportDialog() {
  preFltRptContext.continueMode = 1;
  preFltRptContext.answer = 0;
  OpenDialogById(kRunPreflightReportDialogViewId, 1, 0, -1, -1, 0);
  return preFltRptContext.answer;
}

PreflightCheckStandIns Defaults() {
  PreflightCheckStandIns defaults;
  defaults.readPreflightResults = [](const PMString&, const std::uint32_t*, const std::uint32_t*) {
    return 0;
  };
  defaults.collectLinkedFrames = [](const UIDRef&, std::int16_t* changed) {
    if (changed) *changed = 0;
    return 0;
  };
  defaults.writePreflightResults = [](PMString* results, std::uint8_t) {
    WritePreflightResults(results);
  };
  defaults.preflightReportDialog = PreflightReportDialog;
  defaults.newPreflightData = NewPreflightData;
  defaults.recordLoopStep = RecordLoopStep;
  return defaults;
}

PreflightCheckStandIns& InUse() {
  static PreflightCheckStandIns standIns = Defaults();
  return standIns;
}
}  // namespace

void SetPreflightCheckStandInsForTesting(PreflightCheckStandIns standIns) {
  PreflightCheckStandIns defaults = Defaults();
  if (!standIns.readPreflightResults) standIns.readPreflightResults = defaults.readPreflightResults;
  if (!standIns.collectLinkedFrames) standIns.collectLinkedFrames = defaults.collectLinkedFrames;
  if (!standIns.writePreflightResults)
    standIns.writePreflightResults = defaults.writePreflightResults;
  if (!standIns.preflightReportDialog)
    standIns.preflightReportDialog = defaults.preflightReportDialog;
  if (!standIns.newPreflightData) standIns.newPreflightData = defaults.newPreflightData;
  if (!standIns.recordLoopStep) standIns.recordLoopStep = defaults.recordLoopStep;
  InUse() = std::move(standIns);
}

const PreflightCheckStandIns& PreflightCheckStandInsInUse() {
  return InUse();
}
