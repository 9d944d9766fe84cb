// The run's phase machine, stepped by the idle task: setup (the range and the mode's
// preparation), the loop (pages built and filled step by step, a driver's job, or a report
// walk) and the report (what the run changed restored, the run state reset). Each phase
// does nothing outside its own phase (`RunState::phase`, run/run_state.h), and every step
// hands a non-zero error on without doing anything.
#pragma once

#include <cstdint>
#include <functional>

#include "run/run_state.h"
#include "ui/widget_ids.h"

class UIDList;
class UIDRef;
struct dbLinkRec;

inline constexpr DialogViewId kRunPreviewDialogViewId = 278;
inline constexpr DialogViewId kRunLinkActionDialogViewId = 280;
inline constexpr DialogViewId kRunLinkReportDialogViewId = 281;
inline constexpr DialogViewId kRunPreflightReportDialogViewId = 299;
inline constexpr DialogViewId kRunOversetReportDialogViewId = 309;

// Shown at the report: page groups with data and records past the data while the
// single-record check is on.
inline constexpr std::uint16_t kRunPageMixErr = 198;
inline constexpr std::uint16_t kRunRemovePagesErr = 326;
inline constexpr std::uint16_t kRunPreflightMemoryErr = 347;

// One idle tick: with err 0 the report, loop and setup steps in turn
// (VORARunReport(VORARunLoop(VORARunSetup(0)))); a non-zero err is answered at once.
// A test can stand a function in for the tick; an empty function puts the machine back.
std::int16_t VORARunIdleStep(std::int16_t err);
using RunIdleStepFn = std::function<std::int16_t(std::int16_t err)>;
void SetRunIdleStepForTesting(RunIdleStepFn fn);

// Phase 1: the session scripts, the range and sequence window, the steps and the mode's
// preparation; then phase 2, or 3 when the preparation asked to stop.
std::uint16_t VORARunSetup(std::uint16_t err);
// Phase 2: the mode's work. The loop stays in phase 2 while stepDone is 0 and nothing
// failed; an iteration that leaves its counter (doneSteps, or reportStepCount of a report)
// as it was sets abortFlag, so that a pass that advances nothing cannot hold the tick.
std::uint16_t VORARunLoop(std::uint16_t err);
// Phase 3: restores the host settings, cleans up by mode, resets the run state and returns
// the machine to idle.
std::int32_t VORARunReport(std::uint16_t err);

// One build step: the output document opened, the step's page groups built, and the first
// time the template's page map saved with a working copy.
std::uint16_t VORARunStep(std::uint8_t firstStep, std::uint16_t err);
// One turn of the record loop: the step built and applied, a build's empty pages removed,
// the counters and the page mix noted, the step ended. Answers the step's error.
std::uint16_t VORARunRecordLoopStep(std::uint8_t firstStep, std::int16_t* abortFlag,
                                    std::uint16_t err);
// Applies the step to the output document by mode; 0 without an output document.
std::int32_t VORARunApply(std::int16_t* abortFlag, std::uint16_t err);
// The end of a build step: the page map cleared, a working copy the step opened closed
// (kTemplateCopyCloseErr when that fails).
std::int32_t VORARunEndStep(std::uint16_t err);
// Lets the loop leave phase 2; the run's dialogs call it when they are done.
void VORARunSetStepDone();

// Deletes the document's pages whose page group received no data, keeping the first group,
// groups with an overset or file problem and pages with flags; 326 when that fails.
std::uint16_t VORARemoveEmptyPages(const UIDRef* document, std::uint16_t err);
// The end of an engine-API preflight report: the report file, the asset copy and the
// results, as the engine API asked for them; then the step is done.
void VORAFinishPreflightReport();

// Asked by the pulls when a link's value would change a document that is being previewed
// or merged: may ask the user what to do with the link on the item, answering 1 with
// *answer 1, 2 or 3; 0 when the run asks nothing.
// A test can stand a function in for it; an empty function puts the question back.
std::int32_t VORARunAskLinkAction(std::uint32_t* answer, const dbLinkRec* link, const UIDRef* item);
using RunAskLinkActionFn =
    std::function<std::int32_t(std::uint32_t* answer, const dbLinkRec* link, const UIDRef* item)>;
void SetRunAskLinkActionForTesting(RunAskLinkActionFn fn);

// The work of other parts that the phases call: the session scripts and sibling notices,
// the field extremes of the line tests, the output document and the page build, the walk
// passes, the page deletion and the run's dialogs. A test can stand functions in; empty
// functions put the defaults back.
struct RunPhaseSteps {
  std::function<std::int16_t()> runPrescripts;
  std::function<void()> barcodeRunNotice;            // notice 1331 to the 2D-barcode module
  std::function<std::int32_t()> stylesEnablerProbe;  // 0 when the module is present
  // The extreme value of every linked field over count records from record index `from`;
  // *stop set when the user stopped.
  std::function<std::uint16_t(std::int32_t from, std::int32_t count, bool longest,
                              std::uint8_t* stop, std::uint16_t err)>
      scanFieldExtremes;
  std::function<std::uint16_t(std::uint16_t err)> openOutputDocument;
  std::function<std::uint16_t(const UIDRef& document, std::uint8_t firstStep, std::uint16_t err)>
      buildRecordPages;
  std::function<std::uint16_t(const UIDRef& document, std::uint16_t err)> saveTemplateCopy;
  // The page map and index with their counts into the saved slots.
  std::function<std::uint16_t(std::uint16_t err)> copyPageMap;
  std::function<std::uint16_t(const UIDRef& document, std::uint32_t order, std::int16_t* abortFlag,
                              std::uint16_t err)>
      applyRecordPasses;
  std::function<std::uint16_t(const UIDRef& document, std::uint32_t order, std::int16_t* abortFlag,
                              std::uint16_t err)>
      writeLinkReportPasses;
  std::function<std::uint16_t(const UIDRef& document, std::int16_t* abortFlag, std::uint16_t err)>
      oversetReportPass;
  std::function<std::uint16_t(const UIDRef& document, std::int16_t* abortFlag, std::uint16_t err)>
      proofTextAndFramesPass;
  std::function<std::uint16_t(const UIDRef& document, std::int16_t* abortFlag, std::uint16_t err)>
      proofFramesPass;
  // Deletes the pages (the host's delete command, its option set); false when it failed.
  std::function<bool(const UIDList& pages)> deletePages;
  // Opens one of the run's dialogs, modally or not; false when it could not be opened.
  std::function<bool(DialogViewId view, bool modal)> openDialog;
};
void SetRunPhaseStepsForTesting(RunPhaseSteps steps);
