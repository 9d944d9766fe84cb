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
  defaults.recordLoopStep = VORARunRecordLoopStep;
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
