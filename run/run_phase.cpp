/*
 * Takes a merge run through setup, running and report, driven by repeated idle steps. The three
 * phase functions are chained, and each hands its incoming error straight back unless the run
 * stands in its own phase, so one idle step may cover the whole run or only another turn of the
 * running phase. They share the RunState, the engine globals and the preferences, and reach most
 * document work through a table of replaceable steps. In the record modes a turn builds pages,
 * applies the record passes and then clears the page map. Setup changes host settings that only
 * the report phase puts back, so errors and aborts lead there too.
 */
#include "run/run_phase.h"

#include <algorithm>
#include <utility>

#include "core/doc_watch.h"
#include "core/engine_globals.h"
#include "core/engine_services.h"
#include "core/graphic_helper.h"
#include "core/item_page_info.h"
#include "core/layout_helper.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/page_item_helpers.h"
#include "core/prefs_block.h"
#include "core/product_mode.h"
#include "core/progress.h"
#include "core/thread_marks.h"
#include "data/data_source.h"
#include "data/embedded_ddf.h"
#include "dialogs/data_preview.h"
#include "dialogs/run_dialog_variables.h"
#include "host/command/cmd_utils.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/spread_commands.h"
#include "host/layout/placement.h"
#include "host/object/interface_ptr.h"
#include "host/session/session_preferences.h"
#include "host/ui/alerts.h"
#include "host/ui/dialog.h"
#include "links/link_record.h"
#include "reports/link_report.h"
#include "reports/overset_report.h"
#include "reports/preflight_data.h"
#include "reports/preflight_objects.h"
#include "reports/preflight_report.h"
#include "run/field_extremes.h"
#include "run/output_drivers.h"
#include "run/page_map.h"
#include "run/placed_pictures.h"
#include "run/record_pages.h"
#include "run/record_passes.h"
#include "run/run_queries.h"
#include "run/session_scripts.h"
#include "run/sibling_module_clients.h"
#include "run/template_document.h"
#include "ui/widget_ops.h"

namespace {

// Empty by default, which leaves VORARunIdleStep to its own chain of phases.
RunIdleStepFn& IdleStepOverride() {
  static RunIdleStepFn fn;
  return fn;
}
RunAskLinkActionFn& AskLinkActionOverride() {
  static RunAskLinkActionFn fn;
  return fn;
}
// A pass over the document that answers nothing of its own: the engine's error word tells.
std::uint16_t PassOver(void (*pass)(IPMUnknown*, std::int16_t*), const UIDRef& document,
                       std::int16_t* abortFlag, std::uint16_t err) {
  // An incoming error skips the pass. An invalid document skips it too, but the engine's error
  // word is still answered, so an error already standing there is reported even though nothing was
  // walked.
  if (err != 0) return err;
  InterfacePtr<IDocument> doc =
      document.IsValid() ? InstantiateUID<IDocument>(document) : InterfacePtr<IDocument>();
  if (doc) pass(doc.get(), abortFlag);
  return static_cast<std::uint16_t>(Globals().errorWord);
}

RunPhaseSteps DefaultRunPhaseSteps() {
  RunPhaseSteps steps;
  steps.runPrescripts = [] { return static_cast<std::int16_t>(VORARunPrescripts()); };
  steps.barcodeRunNotice = [] { VORA2DBarcodeRunNotice(); };
  steps.stylesEnablerProbe = [] { return std::int32_t{VORAStylesEnablerProbe()}; };
  steps.scanFieldExtremes = [](std::int32_t from, std::int32_t count, bool longest,
                               std::uint8_t* stop, std::uint16_t err) {
    RunState& run = GetRunState();
    std::uint16_t flags = 0;
    const std::int32_t result = VORAScanFieldExtremes(
        run.recordDefinition, run.dataSource, run.dataEncoding, static_cast<std::uint32_t>(from),
        static_cast<std::uint32_t>(count), 1, longest ? 1 : 0, &flags, err);
    // Bit 0 of the scan's flags becomes the stop that makes VORARunSetup skip the running phase
    // and go straight to the report phase.
    if (stop) *stop = (flags & 1) != 0 ? 1 : 0;
    return static_cast<std::uint16_t>(result);
  };
  steps.openOutputDocument = [](std::uint16_t err) {
    return static_cast<std::uint16_t>(VORAOpenOutputDocument(static_cast<std::int16_t>(err)));
  };
  // No adaptive timing, progress allowed, sections copied, page rules not forced.
  steps.buildRecordPages = [](const UIDRef& document, std::uint8_t firstStep, std::uint16_t err) {
    return static_cast<std::uint16_t>(
        VORABuildRecordPages(&document, 0, 1, 1, firstStep, 0, static_cast<std::int16_t>(err)));
  };
  steps.saveTemplateCopy = [](const UIDRef& document, std::uint16_t err) {
    return static_cast<std::uint16_t>(
        VORASaveTemplateCopy(&document, static_cast<std::int16_t>(err)));
  };
  steps.copyPageMap = [](std::uint16_t err) {
    return static_cast<std::uint16_t>(VORASavePageMap(static_cast<std::int16_t>(err)));
  };
  steps.applyRecordPasses = [](const UIDRef& document, std::uint32_t order, std::int16_t* abortFlag,
                               std::uint16_t err) {
    return static_cast<std::uint16_t>(
        VORAApplyRecordPasses(document, order, 1, 1, abortFlag, static_cast<std::int16_t>(err)));
  };
  steps.writeLinkReportPasses = [](const UIDRef& document, std::uint32_t order,
                                   std::int16_t* abortFlag, std::uint16_t err) {
    return static_cast<std::uint16_t>(
        VORAWriteLinkReportPasses(document, order, abortFlag, static_cast<std::int16_t>(err)));
  };
  steps.oversetReportPass = [](const UIDRef& document, std::int16_t* abortFlag, std::uint16_t err) {
    return PassOver(VORAOversetReportPass, document, abortFlag, err);
  };
  steps.proofTextAndFramesPass = [](const UIDRef& document, std::int16_t* abortFlag,
                                    std::uint16_t err) {
    return PassOver(VORAProofTextAndFramesPass, document, abortFlag, err);
  };
  steps.proofFramesPass = [](const UIDRef& document, std::int16_t* abortFlag, std::uint16_t err) {
    return PassOver(VORAProofFramesPass, document, abortFlag, err);
  };
  steps.deletePages = [](const UIDList& pages) {
    // A command that could not be created counts as a failure, which VORARemoveEmptyPages answers
    // as kRunRemovePagesErr.
    InterfacePtr<ICommand> command(SpreadUtils::NewDeleteCmd(pages, true));
    return command && CmdUtils::ProcessCommand(command) == kSuccess;
  };
  // The run's dialogs by their views.
  steps.openDialog = [](DialogViewId view, bool modal) {
    return (modal ? OpenDialogById(view, 1, 0, -1, -1, 0) : OpenDialogPlain(view, 2, 0)) != 0;
  };
  return steps;
}

// The one table that the phase functions use, filled with the defaults on first use. They hold
// references to it, so SetRunPhaseStepsForTesting assigns into this object.
RunPhaseSteps& Steps() {
  static RunPhaseSteps steps = DefaultRunPhaseSteps();
  return steps;
}

constexpr const char* kExecutingKey = "0x1B9B00kVORAExecutingPreFlightMessageStringKey";
constexpr const char* kLoadingReportKey = "0x1B9B00kVORALoadingPreFlightRptDlgMessageStringKey";
constexpr const char* kNoOversetFramesKey = "0x1B9E00kVORAOversetTxtRptNoOversetFramesKey";
constexpr const char* kOversetDetectedKey = "0x1B9E00kVORAOversetTxtRptOversetDetectedKey";

// Without a front document the reference is invalid, which PassOver takes as nothing to walk.
UIDRef FrontDocumentRef() {
  IDocument* front = VORAGetFrontDocument();
  return front ? ::GetUIDRef(front) : UIDRef();
}

// The modes that share RunRecordLoop, the record passes in VORARunApply and the full reset in
// VORARunReport. A mode missing from this list and from the other mode checks would do no work in
// the running phase.
bool IsRecordLoopMode(std::int32_t mode) {
  switch (mode) {
    case kRunModeFileBuildDoc:
    case kRunModeMergeCurrentDocument:
    case kRunModePreview:
    case kRunModeShortestLineTest:
    case kRunModeLongestLineTest:
    case kRunModePreflightReport:
    case kRunModeTestPopupItem8:
      return true;
    default:
      return false;
  }
}

bool IsDriverMode(std::int32_t mode) {
  return mode == kRunModeDriverOutput || mode == kRunModeDriverJob;
}

// The driver the merge dialog or the engine API chose for the driver mode.
std::uint32_t SelectedDriver(std::int32_t mode) {
  return static_cast<std::uint32_t>(mode == kRunModeDriverOutput ? Prefs().i32_22548
                                                                 : Prefs().i32_22552);
}

// Only range mode 1 writes the flag. The report phase needs it together with pageMixFlag to decide
// on the page mix alert.
void SetSingleRecordCheck(RunState& run) {
  if (run.rangeMode == 1) run.singleRecordCheck = Prefs().u8_18971 == 1 ? 1 : 0;
}

// The host's place preference of the session: its page setting and its crop option are the
// two settings a run may change for its time.
void SaveHostSettings(RunState& run) {
  InterfacePtr<IPDFPlacePreferences> settings(QuerySessionPreferences<IPDFPlacePreferences>());
  if (!settings) return;
  // Both values are saved even when the run changes neither, because RestoreHostSettings writes
  // both back without asking whether they were changed.
  run.savedHostSetting1 = settings->GetPageNumber();
  run.savedHostSetting2 = settings->GetCropOption();
  if (Prefs().runOptionChoice != 0) {
    settings->SetPageNumber(MapRunOptionCode());
    settings->SetCropOption(Prefs().u16_19560);
  }
}

void RestoreHostSettings(const RunState& run) {
  InterfacePtr<IPDFPlacePreferences> settings(QuerySessionPreferences<IPDFPlacePreferences>());
  if (!settings) return;
  settings->SetPageNumber(run.savedHostSetting1);
  settings->SetCropOption(run.savedHostSetting2);
}

// Sums over the groups now in the page map, so it has to be called before VORARunEndStep clears
// the map.
std::uint32_t MissingRecordsOfMap(const RunState& run) {
  std::uint32_t count = 0;
  for (std::int32_t i = 0; i < run.pageMapCount; ++i) {
    count += VORAGroupMissingRecordCount(run.pageMap[i]);
  }
  return count;
}

// A mix is one group with both data and a missing record. A group that has only one of the two
// does not count, nor do two groups that differ from each other.
bool PageMapHasMix(const RunState& run) {
  for (std::int32_t i = 0; i < run.pageMapCount; ++i) {
    if (run.pageMap[i].hasData != 0 && run.pageMap[i].hasMissingRecord != 0) return true;
  }
  return false;
}

// The mode's result name, the name of its undo step; none for the report modes.
ICommandSequence* BeginModeSequence(std::int32_t mode) {
  PMString name;
  GetMergeResultPopupKey(mode, name);
  return BeginCmdSequenceEx(name, !name.empty());
}

// A report walk must count its step: one that leaves the count as it was would be run
// again on every turn of the loop.
bool ReportStepCounted(RunState& run, std::int32_t before) {
  if (run.reportStepCount != before) return true;
  run.abortFlag = 1;
  return false;
}

// Takes record steps until doneSteps reaches totalSteps, an error comes or the abort flag is set.
// When the two counts are already equal, as in a preview that setup left at 0 of 0 steps, no step
// is taken and no undo sequence is opened.
std::uint16_t RunRecordLoop(RunState& run, std::uint16_t err) {
  const RunPhaseSteps& steps = Steps();
  const std::int32_t mode = run.runMode;
  const std::uint8_t show =
      Prefs().showProgress != 0 && IsPreflightDataActive() && run.preflightDialogShown == 0 ? 1 : 0;
  err = static_cast<std::uint16_t>(
      ShowProgressKey(kExecutingKey, 0, show, 1, static_cast<EngineErrorWord>(err), 0));
  // Stays null when no step is due, and EndCmdSequence below is then handed null.
  ICommandSequence* sequence = nullptr;
  if (run.doneSteps != run.totalSteps && err == 0) {
    if (mode == kRunModePreview && Prefs().previewInDocument != 0) {
      PMString name;
      GetMergeResultPopupKey(mode, name);
      VORAApplyNamedEntry(name, FrontDocumentRef());
    }
    sequence = BeginModeSequence(mode);
  }
  // Tells the page building that this is the first turn of the loop. It drops to 0 after one turn,
  // starts at 1 again with the next call of this function, and is never 1 for the preflight
  // report.
  std::uint8_t firstStep = mode == kRunModePreflightReport ? 0 : 1;
  while (run.doneSteps != run.totalSteps && err == 0 && run.abortFlag == 0) {
    const std::int32_t before = run.doneSteps;
    err = VORARunRecordLoopStep(firstStep, &run.abortFlag, 0);
    firstStep = 0;
    // With this preference on, the two preview modes take a single step, refill the overset list
    // from the front document and leave the loop, whatever steps remain.
    if (Prefs().u8_19544 != 0 && (mode == kRunModePreview || mode == kRunModeTestPopupItem8)) {
      steps.oversetReportPass(FrontDocumentRef(), &run.abortFlag, 0);
      dataPreviewContext.documentUpdated = 1;
      break;
    }
    // A step that moved no record on would be taken again and again.
    if (run.doneSteps == before) run.abortFlag = 1;
    // Progress is shown about ten times in a run: with 250 steps every 25th, so step 50 shows 20
    // percent. With 7 steps the division gives 0, and the minimum of 1 keeps the remainder below
    // from dividing by zero.
    const std::int32_t every = std::max(1, run.totalSteps / 10);
    if (run.totalSteps != 0 && run.doneSteps % every == 0) {
      ShowProgressKey(kExecutingKey,
                      static_cast<std::int16_t>(run.doneSteps * 100 / run.totalSteps), show, 1, 0,
                      0);
    }
    // An open data preview is marked as out of step with the document after each step, but
    // refreshed only while it is not suspended.
    if (IsDataPreviewOpen()) {
      dataPreviewContext.documentUpdated = 1;
      if (!IsDataPreviewSuspended()) RefreshDataPreview();
      ClearActiveSelection();
    }
  }
  // Reached after an error or an abort as well, so a sequence that was opened is also ended.
  EndCmdSequence(sequence);
  if (run.abortFlag != 0 && IsDataPreviewOpen() && dataPreviewContext.handle) {
    dataPreviewContext.handle->Close();
  }
  ShowProgressKey(kLoadingReportKey, 100, show, 1, 0, 0);
  ShowProgressKey(kLoadingReportKey, -1, show, 1, 0, 0);
  return err;
}

}  // namespace

// One full record step. The nested call runs VORARunStep first, and its error keeps VORARunApply
// from doing anything. The counts and the mix flag are taken from the page map, so they must come
// before VORARunEndStep, which clears it. That last call is made after an error too, so the map
// and the working copy do not outlive a failed step.
std::uint16_t VORARunRecordLoopStep(std::uint8_t firstStep, std::int16_t* abortFlag,
                                    std::uint16_t err) {
  RunState& run = GetRunState();
  std::int32_t r = VORARunApply(abortFlag, VORARunStep(firstStep, err));
  if (r == 0 && run.runMode == kRunModeFileBuildDoc) {
    r = VORARemoveEmptyPages(&run.outputDocument, 0);
  }
  run.groupsBuilt += run.groupsPerStep;
  run.missingRecordsNoted += static_cast<std::int32_t>(MissingRecordsOfMap(run));
  // The bit stays set for the rest of the run once one step has found a mix; the report phase
  // reads and clears it.
  if (r == 0 && PageMapHasMix(run)) run.pageMixFlag |= 1;
  return static_cast<std::uint16_t>(VORARunEndStep(static_cast<std::uint16_t>(r)));
}

// The innermost call runs first, so a run can pass from setup through the loop to the report in
// one idle step. When no phase matches, as in an idle run, the 0 passes through all three
// unchanged.
std::int16_t VORARunIdleStep(std::int16_t err) {
  if (err != 0) return err;
  if (IdleStepOverride()) return IdleStepOverride()(err);
  return static_cast<std::int16_t>(VORARunReport(VORARunLoop(VORARunSetup(0))));
}

void SetRunIdleStepForTesting(RunIdleStepFn fn) {
  IdleStepOverride() = std::move(fn);
}

// Prepares the run from the preferences and the requested range, then sets the next phase. The
// incoming error is not a reason to stop here: it is handed on, unless the mode puts another in
// its place, and VORARunLoop then closes the run through the report phase.
std::uint16_t VORARunSetup(std::uint16_t err) {
  RunState& run = GetRunState();
  if (run.phase != kRunPhaseSetup) return err;
  const RunPhaseSteps& steps = Steps();
  PrefsBlock& prefs = Prefs();
  EngineGlobals& globals = Globals();
  const std::int32_t mode = prefs.i32_22060;
  // The mode is kept in the run state, and the later phases read it from there, so a preference
  // changed in mid-run does not switch the mode.
  run.runMode = mode;

  steps.runPrescripts();
  // Set before the start notification; the report phase clears it only after the end notification,
  // so listeners find it set both times.
  globals.runActive = 1;
  std::uint8_t stop = 0;
  ClearActiveSelection();
  NotifyRunStartOrEnd(true);
  steps.barcodeRunNotice();
  prefs.PriceStylesInVariableData = steps.stylesEnablerProbe() == 0 ? 1 : 0;
  SaveHostSettings(run);

  // The requested numbers count from 1, the sequence from 0 with its end exclusive. In range mode
  // 5, records 11 to 30 give a sequence from 10 to 30, which is 20 records. Other range modes than
  // those listed keep the sequence bounds they had.
  const std::int32_t start = globals.requestedFrom;
  const std::int32_t end = globals.requestedTo;
  switch (run.rangeMode) {
    case 1:
      run.sequenceStart = start - 1;
      run.sequenceEnd = run.recordCount;
      break;
    case 3:
    case 4:
      run.sequenceStart = 0;
      run.sequenceEnd = run.recordCount;
      break;
    case 5:
      run.sequenceStart = start - 1;
      run.sequenceEnd = end;
      break;
    default:
      break;
  }
  const bool lineTest = mode == kRunModeShortestLineTest || mode == kRunModeLongestLineTest;
  // The line tests use one record per page. Elsewhere the minimum of 1 protects the divisions
  // below from a requested 0.
  run.recordsPerPage = lineTest ? 1 : std::max(1, globals.requestedRecordsPerPage);
  run.rangeFrom = start;
  run.rangeTo = end;
  // Here the range counts pages, not records, rounded up. From 11 to 30 with 4 records per page,
  // rangeTo is 10 + (4 + 30 - 11) / 4 = 15, and totalSteps becomes 15 - 11 + 1 = 5. One record
  // more gives 10 + 24 / 4 = 16 and so 6 steps.
  if (run.rangeMode == 3 || run.rangeMode == 5) {
    run.rangeTo = start - 1 + (run.recordsPerPage + end - start) / run.recordsPerPage;
  }
  run.currentIndex = run.startIndex = start - 1;
  run.totalSteps = run.rangeTo - start + 1;
  // In range mode 1 totalSteps still counts records, so the groups are rounded up here: 10 records
  // at 4 per page make (3 + 10) / 4 = 3 groups. In modes 3 to 5 each step stands for one group.
  if (run.rangeMode == 1) {
    run.groupsPerStep = (run.recordsPerPage - 1 + run.totalSteps) / run.recordsPerPage;
  } else if (run.rangeMode >= 3 && run.rangeMode <= 5) {
    run.groupsPerStep = run.totalSteps;
  }

  // Adjusts the counts to the mode. Modes that must stay in the running phase over several idle
  // steps also set stepDone to 0; the report phase leaves it at 1, so the others move on to the
  // report after a single call of VORARunLoop.
  switch (mode) {
    case kRunModeProofLinks:
      run.totalSteps = 0;
      run.groupsPerStep = 0;
      break;
    case kRunModeLinkReport:
    case kRunModeOversetTextReport:
      run.stepDone = 0;
      run.totalSteps = 0;
      run.groupsPerStep = 0;
      break;
    case kRunModeShortestLineTest:
    case kRunModeLongestLineTest:
      // The scan needs the full number of records, so totalSteps may drop to 1 only after this
      // call.
      err = steps.scanFieldExtremes(run.headerOffset + run.currentIndex, run.totalSteps,
                                    mode == kRunModeLongestLineTest, &stop, err);
      run.totalSteps = 1;
      run.groupsPerStep = 1;
      break;
    case kRunModePreflightReport:
      // Without its data the preflight report cannot run, so stop sends the run to the report
      // phase with the error.
      if (NewPreflightData(0) != 0) {
        err = kRunPreflightMemoryErr;
        stop = 1;
      }
      run.stepDone = 0;
      run.groupsPerStep = 1;
      break;
    case kRunModePreview:
      run.stepDone = 0;
      run.previewActive = 1;
      run.askLinkAction = 1;
      // No steps are due at the start. The dialog opened below is not modal, so setup carries on
      // and the run stays in the running phase while it is open.
      run.totalSteps = 0;
      run.groupsPerStep = 1;
      steps.openDialog(kRunPreviewDialogViewId, false);
      err = static_cast<std::uint16_t>(globals.errorWord);
      break;
    case kRunModeDriverJob:
    case kRunModeDriverOutput:
      if (mode == kRunModeDriverJob) run.groupsPerStep = 1;
      SetSingleRecordCheck(run);
      // Only an answer of 0 keeps the run going over several idle steps. With any other answer
      // stepDone stays as it was, and a leftover 1 ends the run after one driver call.
      if (VORASendDriverJobSettings(SelectedDriver(mode)) == 0) run.stepDone = 0;
      run.outputDocument = UIDRef();
      break;
    case kRunModeFileBuildDoc:
      SetSingleRecordCheck(run);
      break;
    case kRunModeMergeCurrentDocument:
      run.askLinkAction = 1;
      run.groupsPerStep = 1;
      if (run.rangeMode == 1) {
        run.totalSteps = run.recordsPerPage;
        SetSingleRecordCheck(run);
      } else if (run.rangeMode >= 3 && run.rangeMode <= 5) {
        run.totalSteps = 1;
      }
      break;
    default:
      break;
  }

  // Comes after the switch because the driver modes clear the output document there; the list is
  // bound to the database of the document that remains.
  run.createdItemsList.emplace(run.outputDocument.GetDataBase());
  run.reportStepCount = 0;
  run.phase = stop ? kRunPhaseReport : kRunPhaseRunning;
  // State 2 marks a build that has been set up; only from there does the report phase return it to
  // 0.
  if (run.apiBuildState == 1) run.apiBuildState = 2;
  return err;
}

// Does one turn of the running phase and decides whether the run stays in it. Later idle steps
// come back here until stepDone is 1, an error comes or the run is aborted.
std::uint16_t VORARunLoop(std::uint16_t err) {
  RunState& run = GetRunState();
  if (run.phase != kRunPhaseRunning) return err;
  const RunPhaseSteps& steps = Steps();
  const std::int32_t mode = run.runMode;
  if (mode == kRunModeLinkReport) {
    // The walk is made once per run: the count starts at 0 and must have changed before the dialog
    // opens. Later idle steps find it no longer 0 and skip the loop while they wait for stepDone.
    while (run.reportStepCount == 0 && err == 0 && run.abortFlag == 0) {
      const std::int32_t before = run.reportStepCount;
      err = static_cast<std::uint16_t>(VORARunApply(&run.abortFlag, err));
      if (!ReportStepCounted(run, before)) break;
      steps.openDialog(kRunLinkReportDialogViewId, true);
    }
  } else if (mode == kRunModeOversetTextReport) {
    while (run.reportStepCount == 0 && err == 0 && run.abortFlag == 0) {
      const std::int32_t before = run.reportStepCount;
      err = static_cast<std::uint16_t>(VORARunApply(&run.abortFlag, err));
      if (!ReportStepCounted(run, before)) break;
      // With nothing found the run can end at once. Otherwise the dialog is not modal and stepDone
      // stays 0, which also keeps the list filled, since the report phase empties it.
      if (OversetListCount() == 0) {
        CAlert::InformationAlert(PMString(kNoOversetFramesKey, PMString::kTranslateDuringCall));
        run.stepDone = 1;
      } else {
        steps.openDialog(kRunOversetReportDialogViewId, false);
      }
    }
  } else if (mode == kRunModeProofLinks) {
    ICommandSequence* sequence = BeginModeSequence(mode);
    err = static_cast<std::uint16_t>(VORARunApply(&run.abortFlag, err));
    EndCmdSequence(sequence);
  } else if (IsDriverMode(mode)) {
    std::uint8_t done = 0;
    // The driver gets plain pointers and tells them apart by position, so their order and types
    // must not change here alone.
    void* const results[kDriverResultCount] = {&done,
                                               &run.driverStatus,
                                               &run.percentDone,
                                               &run.driverCounter1,
                                               &run.driverCounter2,
                                               &run.driverCounter3,
                                               &run.driverFlag1,
                                               &run.driverFlag2};
    const std::int16_t result = VORARunOutputDriver(SelectedDriver(mode), results);
    if (err == 0) err = static_cast<std::uint16_t>(result);
    // The value works against its name: 0 ends the run, while any other value leaves stepDone
    // alone, so that the next idle step can call the driver again.
    if (done == 0) run.stepDone = 1;
  } else if (IsRecordLoopMode(mode)) {
    err = RunRecordLoop(run, err);
  }

  // All records are done, so the report is due. preflightDialogShown keeps the next idle step from
  // opening a second dialog. An unattended run finishes the report here, which sets stepDone and
  // lets the phase change just below in the same call.
  if (mode == kRunModePreflightReport && run.doneSteps == run.totalSteps && run.abortFlag == 0 &&
      run.preflightDialogShown == 0) {
    if (Globals().unattendedRun == 0) {
      preFltRptContext.continueMode = 0;
      steps.openDialog(kRunPreflightReportDialogViewId, false);
      run.preflightDialogShown = 1;
    } else {
      VORAFinishPreflightReport();
    }
  }
  // The error is 0 on this path, and the phase changes only with stepDone at 1. An error, or an
  // abort flag of 1, forces both stepDone and the report phase, so that the host settings and the
  // run state are still put back.
  if (err == 0 && run.abortFlag != 1) {
    if (run.stepDone == 1) run.phase = kRunPhaseReport;
    return 0;
  }
  run.stepDone = 1;
  run.phase = kRunPhaseReport;
  return err;
}

// Ends the run whatever its outcome: restores the host settings, clears what the mode used, closes
// the data sources and returns to the idle phase. The answer is that of the closing, which is
// handed the incoming error.
std::int32_t VORARunReport(std::uint16_t err) {
  RunState& run = GetRunState();
  if (run.phase != kRunPhaseReport) return err;
  const RunPhaseSteps& steps = Steps();
  EngineGlobals& globals = Globals();
  const std::int32_t mode = run.runMode;
  RestoreHostSettings(run);

  // The link and overset reports free only their own list and skip the reset below. A mode that
  // none of the checks knows skips it as well.
  bool reset = true;
  switch (mode) {
    case kRunModeLinkReport:
      FreeLinkReportList();
      reset = false;
      break;
    case kRunModeShortestLineTest:
    case kRunModeLongestLineTest:
      VORAClearFieldExtremes();
      break;
    case kRunModeOversetTextReport:
      OversetListClear();
      reset = false;
      break;
    default:
      reset = IsRecordLoopMode(mode) || IsDriverMode(mode) || mode == kRunModeProofLinks;
      break;
  }
  if (reset) {
    // Has to come before the next lines, which clear both flags it tests.
    if (run.pageMixFlag != 0 && run.singleRecordCheck == 1) VORAErrorAlert(nullptr, kRunPageMixErr);
    run.outputDocument = UIDRef();
    run.singleRecordCheck = run.pageMixFlag = 0;
    run.doneSteps = run.totalSteps = 0;
    run.previewActive = 0;
    run.groupsBuilt = run.missingRecordsNoted = 0;
    run.askLinkAction = run.linkActionRemembered = 0;
    run.linkActionAnswer = 0;
    // The run lets go of its definition and source before CloseAllDataSources is called below.
    run.recordDefinition = nullptr;
    run.dataSource = nullptr;
    run.sourceKind = 0;
    run.sourceText[0] = 0;
    run.dataEncoding = 0;
    globals.promptMissingPictures = globals.promptUnreadableTextFiles = 1;
    VORAClearPlacedPictures();
    run.preflightDialogShown = 0;
    globals.assetCopyOption = 0;
    globals.assetCopyDone = 0;
    globals.savePreflightResults = 0;
    VORAClearMasterList();
    ClearPreflightLists();
  }

  const std::int32_t result = CloseAllDataSources(static_cast<std::int16_t>(err));
  // A later build must open its own working copy, not this run's.
  run.snapshotTaken = 0;
  run.createdItemsList.reset();
  run.stepDone = 1;
  run.reportStepCount = 0;
  run.phase = kRunPhaseIdle;
  if (run.apiBuildState == 2) run.apiBuildState = 0;
  globals.unattendedRun = 0;
  VORARequestPanelRefresh();
  NotifyRunStartOrEnd(false);
  steps.barcodeRunNotice();
  run.abortFlag = 0;
  globals.runActive = 0;
  globals.smartTagsDone = 0;
  if (mode == kRunModePreview || mode == kRunModeTestPopupItem8) {
    RefreshDocumentDdf(FrontDocumentRef());
  }
  // The driver modes keep the percentage that their driver last wrote.
  if (!IsDriverMode(mode)) run.percentDone = 100;
  if (Prefs().u8_19544 != 0 &&
      (mode == kRunModeShortestLineTest || mode == kRunModeLongestLineTest ||
       mode == kRunModeFileBuildDoc || mode == kRunModeMergeCurrentDocument)) {
    // The run's own abort flag is already cleared and its output document reset, so this check
    // uses a flag of its own and the front document.
    std::int16_t abortFlag = 0;
    steps.oversetReportPass(FrontDocumentRef(), &abortFlag, 0);
    if (OversetListCount() == 0) {
      CAlert::InformationAlert(PMString(kNoOversetFramesKey, PMString::kTranslateDuringCall));
    } else if (VORAConfirmAlert(kOversetDetectedKey, 1, 0)) {
      steps.openDialog(kRunOversetReportDialogViewId, false);
    }
  }
  ClearActiveSelection();
  return result;
}

// Opens the output document and builds the pages for one step; run.outputDocument is read only
// after the opening. The copies of the template and the page map are made once per run, after the
// pages are built and before VORARunApply puts records on them.
std::uint16_t VORARunStep(std::uint8_t firstStep, std::uint16_t err) {
  if (err != 0) return err;
  RunState& run = GetRunState();
  const RunPhaseSteps& steps = Steps();
  err = steps.openOutputDocument(0);
  err = steps.buildRecordPages(run.outputDocument, firstStep, err);
  if (err != 0) return err;
  if (run.snapshotTaken == 1) return 0;
  err = steps.saveTemplateCopy(run.outputDocument, 0);
  if (err == 0) err = steps.copyPageMap(0);
  // Set even when a copy failed, so later steps of the same run do not try again; the report phase
  // clears it.
  run.snapshotTaken = 1;
  return err;
}

// Runs the passes that belong to the mode. An invalid output document answers 0 without any work;
// for the two report modes the step count then stays as it was, and ReportStepCounted aborts the
// run.
std::int32_t VORARunApply(std::int16_t* abortFlag, std::uint16_t err) {
  if (err != 0) return err;
  RunState& run = GetRunState();
  if (!run.outputDocument.IsValid()) return 0;
  const RunPhaseSteps& steps = Steps();
  EngineGlobals& globals = Globals();
  const auto order = static_cast<std::uint32_t>(Prefs().linkReportScope);
  // Marks the engine busy while the passes run. The cases leave by break, not by return, so that
  // the flag is cleared at the end.
  globals.applyBusy = 1;
  switch (run.runMode) {
    case kRunModeLinkReport:
      err = steps.writeLinkReportPasses(run.outputDocument, order, abortFlag, err);
      break;
    case kRunModeOversetTextReport:
      steps.oversetReportPass(run.outputDocument, abortFlag, err);
      // The overset pass is counted here, whereas for the link report the count has to change
      // within its own passes.
      run.reportStepCount += 1;
      err = static_cast<std::uint16_t>(globals.errorWord);
      break;
    case kRunModeProofLinks: {
      const bool framesFirst = Prefs().docPassVariant != 0;
      // Scope 1 runs the text and frames pass alone, 2 the frames pass alone. Any other value runs
      // both, in the order docPassVariant picks, and the second is skipped when the first set the
      // abort flag.
      if (order == 1) {
        steps.proofTextAndFramesPass(run.outputDocument, abortFlag, 0);
      } else if (order == 2) {
        steps.proofFramesPass(run.outputDocument, abortFlag, 0);
      } else {
        const auto& first = framesFirst ? steps.proofFramesPass : steps.proofTextAndFramesPass;
        const auto& second = framesFirst ? steps.proofTextAndFramesPass : steps.proofFramesPass;
        first(run.outputDocument, abortFlag, 0);
        if (abortFlag == nullptr || *abortFlag == 0) second(run.outputDocument, abortFlag, 0);
      }
      err = static_cast<std::uint16_t>(globals.errorWord);
      break;
    }
    default:
      if (IsRecordLoopMode(run.runMode) || IsDriverMode(run.runMode)) {
        err = steps.applyRecordPasses(run.outputDocument, order, abortFlag, 0);
      }
      break;
  }
  globals.applyBusy = 0;
  return err;
}

std::int32_t VORARunEndStep(std::uint16_t err) {
  RunState& run = GetRunState();
  // The map is cleared whether or not the step failed. If closing the working copy then fails, its
  // error replaces this result, even an earlier error.
  const std::int32_t result = VORAClearPageMap(static_cast<std::int16_t>(err));
  // The working copy closes unsaved; its caller hears of a failure.
  if (run.outputOpenedByStep == 1 && VORACloseTemplateCopy(&run.outputDocument, 0) != 0) {
    return kTemplateCopyCloseErr;
  }
  return result;
}

// Changes no phase itself: the next VORARunLoop call sees the value and moves the run to the
// report phase.
void VORARunSetStepDone() {
  GetRunState().stepDone = 1;
}

// Collects the pages of groups without data and deletes them with one command, so the page indexes
// stay valid during the walk. With two pages per group and an empty third group, indexes 4 and 5
// go, while an empty first group keeps its pages.
std::uint16_t VORARemoveEmptyPages(const UIDRef* document, std::uint16_t err) {
  RunState& run = GetRunState();
  if (run.pageIndexCount <= 0 || document == nullptr || !document->IsValid()) return err;
  InterfacePtr<IPageList> pageList = InstantiateUID<IPageList>(*document);
  if (!pageList) return err;
  UIDList pages(document->GetDataBase());
  for (std::int32_t i = 0; i < run.pageIndexCount; ++i) {
    const PageIndexEntry& page = run.pageIndex[i];
    // A page whose entry number lies outside the page map is kept, and the map is not read for it.
    if (page.entryNumber < 0 || page.entryNumber >= run.pageMapCount) continue;
    const PageMapEntry& group = run.pageMap[page.entryNumber];
    if (group.hasData != 0) continue;
    // The first group holds the template's own pages; overset and flagged pages are what
    // the user must see.
    if (group.hasOverset != 0 || page.pageFlags != 0 || page.entryNumber == 0) continue;
    if (i < pageList->GetPageCount()) pages.Append(pageList->GetNthPageUID(i));
  }
  if (pages.Length() > 0 && !Steps().deletePages(pages)) return kRunRemovePagesErr;
  return err;
}

// Writes what was asked for and lets the run end. The path and the folder are emptied after use,
// so a second call does not write or copy again. The results go into the output document, so this
// must happen before the report phase resets that reference.
void VORAFinishPreflightReport() {
  RunState& run = GetRunState();
  EngineGlobals& globals = Globals();
  if (!run.preflightReportPath.empty()) {
    WritePreflightReportFile(run.preflightReportPath, 0);
    run.preflightReportPath.clear();
  }
  if (!run.assetCopyFolder.empty() && globals.assetCopyOption < 0 && globals.assetCopyDone == 0) {
    CopyAssetsWithLog(run.assetCopyFolder, 0);
    run.assetCopyFolder.clear();
  }
  if (globals.savePreflightResults != 0) {
    PMString results;
    WritePreflightResults(&results);
    InterfacePtr<IDocument> document = InstantiateUID<IDocument>(run.outputDocument);
    if (document) SetDocumentStringData(document.get(), results);
  }
  run.stepDone = 1;
}

// Answers 0 and leaves the answer untouched when the run does not ask about links; otherwise
// answers 1 with an action from 1 to 3.
std::int32_t VORARunAskLinkAction(std::uint32_t* answer, const dbLinkRec* link,
                                  const UIDRef* item) {
  if (AskLinkActionOverride()) return AskLinkActionOverride()(answer, link, item);
  RunState& run = GetRunState();
  if (run.askLinkAction == 0) return 0;
  // Action 2 stands when no question is put: the preference is off, or the preview works in the
  // document itself.
  if (answer) *answer = 2;
  if (Prefs().u8_3150 == 0 || (run.previewActive != 0 && Prefs().previewInDocument != 0)) {
    return 1;
  }
  // The dialog sets linkActionRemembered through sameAnswer; from then on the stored answer serves
  // the following links until the report phase clears both.
  if (run.linkActionRemembered == 0) {
    // The dialog names the link's extraction record and the page of the item.
    static Str255 pageName;
    // The buffer is static because deletePhContext keeps a pointer to it after this function
    // returns. Its first byte is the length, so 0 makes the name empty.
    pageName[0] = 0;
    if (item != nullptr) VORAGetItemPageName(*item, pageName);
    deletePhContext.linkName = link != nullptr ? link->extractionRecord : nullptr;
    deletePhContext.pageName = pageName;
    deletePhContext.answer = &run.linkActionAnswer;
    deletePhContext.sameAnswer = &run.linkActionRemembered;
    Steps().openDialog(kRunLinkActionDialogViewId, true);
  }
  // Stored answers 1 and 2 pass through. Anything else becomes 3, including the 0 that remains
  // when the dialog writes no answer.
  if (answer) *answer = run.linkActionAnswer == 1 ? 1 : run.linkActionAnswer == 2 ? 2 : 3;
  return 1;
}

void SetRunAskLinkActionForTesting(RunAskLinkActionFn fn) {
  AskLinkActionOverride() = std::move(fn);
}

// A test gives only the steps it wants to replace; empty ones get the defaults, so an empty table
// restores them all. A step added to the table needs a line here, or it stays empty when a test
// leaves it out.
void SetRunPhaseStepsForTesting(RunPhaseSteps steps) {
  RunPhaseSteps defaults = DefaultRunPhaseSteps();
  auto fill = [](auto& member, auto& fallback) {
    if (!member) member = std::move(fallback);
  };
  fill(steps.runPrescripts, defaults.runPrescripts);
  fill(steps.barcodeRunNotice, defaults.barcodeRunNotice);
  fill(steps.stylesEnablerProbe, defaults.stylesEnablerProbe);
  fill(steps.scanFieldExtremes, defaults.scanFieldExtremes);
  fill(steps.openOutputDocument, defaults.openOutputDocument);
  fill(steps.buildRecordPages, defaults.buildRecordPages);
  fill(steps.saveTemplateCopy, defaults.saveTemplateCopy);
  fill(steps.copyPageMap, defaults.copyPageMap);
  fill(steps.applyRecordPasses, defaults.applyRecordPasses);
  fill(steps.writeLinkReportPasses, defaults.writeLinkReportPasses);
  fill(steps.oversetReportPass, defaults.oversetReportPass);
  fill(steps.proofTextAndFramesPass, defaults.proofTextAndFramesPass);
  fill(steps.proofFramesPass, defaults.proofFramesPass);
  fill(steps.deletePages, defaults.deletePages);
  fill(steps.openDialog, defaults.openDialog);
  Steps() = std::move(steps);
}
