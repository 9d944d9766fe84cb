#include "run/preflight_results_seam.h"

#include <utility>

#include "core/engine_services.h"
#include "dialogs/run_dialog_variables.h"
#include "reports/preflight_report.h"
#include "run/run_phase.h"
#include "run/run_queries.h"
#include "run/run_state.h"
#include "ui/widget_ops.h"

namespace {

std::uint8_t PreflightReportDialog() {
  preFltRptContext.continueMode = 1;
  preFltRptContext.answer = 0;
  OpenDialogById(kRunPreflightReportDialogViewId, 1, 0, -1, -1, 0);
  return preFltRptContext.answer;
}

PreflightResultsSeam Defaults() {
  PreflightResultsSeam defaults;
  defaults.readPreflightResults = [](const PMString&, const std::uint32_t*, const std::uint32_t*) {
    return 0;
  };
  defaults.writePreflightResults = [](PMString* results, std::uint8_t) {
    WritePreflightResults(results);
  };
  defaults.preflightReportDialog = PreflightReportDialog;
  defaults.newPreflightData = NewPreflightData;
  defaults.recordLoopStep = VORARunRecordLoopStep;
  return defaults;
}

PreflightResultsSeam& InUse() {
  static PreflightResultsSeam standIns = Defaults();
  return standIns;
}
}  // namespace

void SetPreflightResultsSeamForTesting(PreflightResultsSeam standIns) {
  PreflightResultsSeam defaults = Defaults();
  if (!standIns.readPreflightResults) standIns.readPreflightResults = defaults.readPreflightResults;
  if (!standIns.writePreflightResults)
    standIns.writePreflightResults = defaults.writePreflightResults;
  if (!standIns.preflightReportDialog)
    standIns.preflightReportDialog = defaults.preflightReportDialog;
  if (!standIns.newPreflightData) standIns.newPreflightData = defaults.newPreflightData;
  if (!standIns.recordLoopStep) standIns.recordLoopStep = defaults.recordLoopStep;
  InUse() = std::move(standIns);
}

const PreflightResultsSeam& PreflightResultsSeamInUse() {
  return InUse();
}
