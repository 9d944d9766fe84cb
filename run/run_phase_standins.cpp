#include "run/run_phase_standins.h"

#include "host/db/uid_ref.h"
#include "run/run_state.h"
#include "ui/widget_ops.h"

void AddRunPhaseStandIns(RunPhaseSteps& steps) {
  // VORAOpenOutputDocument, VORABuildRecordPages, VORASaveTemplateCopy, VORACopyPageMap.
  steps.openOutputDocument = [](std::uint16_t err) { return err; };
  steps.buildRecordPages = [](const UIDRef&, std::uint8_t, std::uint16_t err) { return err; };
  steps.saveTemplateCopy = [](const UIDRef&, std::uint16_t err) { return err; };
  steps.copyPageMap = [](std::uint16_t err) { return err; };
  // VORAApplyRecordPasses.
  steps.applyRecordPasses = [](const UIDRef&, std::uint32_t, std::int16_t*, std::uint16_t err) {
    return err;
  };
  // VORAWriteLinkReportPasses counts its report step.
  steps.writeLinkReportPasses = [](const UIDRef&, std::uint32_t, std::int16_t*, std::uint16_t err) {
    if (err == 0) GetRunState().reportStepCount += 1;
    return err;
  };
  // VORAOversetReportPass, VORAProofTextAndFramesPass, VORAProofFramesPass.
  steps.oversetReportPass = [](const UIDRef&, std::int16_t*, std::uint16_t err) { return err; };
  steps.proofTextAndFramesPass = [](const UIDRef&, std::int16_t*, std::uint16_t err) {
    return err;
  };
  steps.proofFramesPass = [](const UIDRef&, std::int16_t*, std::uint16_t err) { return err; };
  // The host's page deletion (command 1289).
  steps.deletePages = [](const UIDList&) { return false; };
  // The run's dialogs come with their own parts; until then the plug-in's view is tried.
  steps.openDialog = [](DialogViewId view, bool modal) {
    return (modal ? OpenDialogById(view, 1, 0, -1, -1, 0) : OpenDialogPlain(view, 2, 0)) != 0;
  };
}
