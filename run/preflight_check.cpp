#include "run/preflight_check.h"

#include <algorithm>

#include "core/engine_globals.h"
#include "core/messages.h"
#include "core/page_item_helpers.h"
#include "core/progress.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "reports/asset_table.h"
#include "reports/item_data.h"
#include "reports/preflight_data.h"
#include "run/preflight_results_seam.h"
#include "run/run_queries.h"
#include "run/run_state.h"

namespace {

constexpr std::int16_t kReadFailed = -6090;
constexpr std::int16_t kDocumentModified = -6096;
// Assets listed in the results are missing: the results stay usable.
constexpr std::int16_t kMissingAssets = -6098;
constexpr std::uint32_t kUnusableResultsWarning = 4;

constexpr const char* kReadErrorKey = "0x1B9D00kVORAErrorPreflightInfoReadErrorKey";
constexpr const char* kDocumentModifiedKey =
    "0x1B9D00kVORAErrorPreflightInfoDocumentModifiedErrorKey";
constexpr const char* kMissingAssetsKey = "0x1B9D00kVORAPreflightInfoMissingAssetsWarningKey";
constexpr const char* kContinueKey = "0x1B9D00kVORAPreflightInfoErrorContinueKey";
constexpr const char* kExecutingKey = "0x1B9B00kVORAExecutingPreFlightMessageStringKey";
constexpr const char* kLoadingReportKey = "0x1B9B00kVORALoadingPreFlightRptDlgMessageStringKey";

struct Problem {
  std::int16_t code;
  const char* key;
};
// The problems that reading the stored results can find, 1 to 6.
constexpr Problem kReadProblems[] = {
    {-6093, "0x1B9D00kVORAErrorPreflightInfoVersionErrorKey"},
    {-6092, "0x1B9D00kVORAErrorPreflightInfoMissingErrorKey"},
    {-6094, "0x1B9D00kVORAErrorPreflightInfoDatabaseErrorKey"},
    {-6095, "0x1B9D00kVORAErrorPreflightInfoDatabaseModifiedErrorKey"},
    {-6091, "0x1B9D00kVORAErrorPreflightInfoParseErrorKey"},
    {-6097, "0x1B9D00kVORAErrorPreflightInfoRecordsNotPreflightedErrorKey"},
};

// The stored results against the run and the document: 0, or a code with its message key
// (none for a code that has no message).
Problem CheckStoredResults(const UIDRef& document, const std::uint32_t* from,
                           const std::uint32_t* to) {
  const PreflightResultsSeam& report = PreflightResultsSeamInUse();
  PMString results;
  if (GetPreflightInfo(document, results) != 0) return {kReadFailed, kReadErrorKey};
  const std::int32_t problem = report.readPreflightResults(results, from, to);
  if (problem >= 1 && problem <= 6) return kReadProblems[problem - 1];
  if (problem != 0) return {static_cast<std::int16_t>(problem), nullptr};

  InterfacePtr<IDocument> doc = InstantiateUID<IDocument>(document);
  std::int16_t framesChanged = 0;
  if (CollectLinkedFrames(doc.get(), &framesChanged) != 0)
    return {kDocumentModified, kDocumentModifiedKey};
  std::int16_t filesChanged = 0;
  const bool missing = CheckFileListStatus(doc.get(), &filesChanged) != 0;
  if (framesChanged || filesChanged) {
    report.writePreflightResults(&results, 1);
    SetDocumentStringData(doc.get(), results);
  }
  return missing ? Problem{kMissingAssets, kMissingAssetsKey} : Problem{0, nullptr};
}

// The run's alerts may be shown: not in an engine-API run that did not allow them.
bool MayAsk() {
  return !Globals().unattendedRun || Globals().alertsAllowed;
}

bool AskToPreflightAgain(const char* messageKey) {
  PMString question(TranslateKey(kContinueKey));
  const PMString message = messageKey ? PMString(TranslateKey(messageKey)) : PMString();
  VORAReplaceMessageArgs(question, &message, nullptr, nullptr);
  question.SetTranslatable(false);
  return VORAAbortContinueAlertPM(question, 1, 0);
}

void ClearPreflightLists() {
  ClearAssetTable();
  FreePreflightData(0);
}

}  // namespace

std::int32_t VORACheckPreflightInfo(const UIDRef* documentRef, const std::uint32_t* from,
                                    const std::uint32_t* to, const std::uint32_t* recordsPerPage,
                                    const std::uint32_t* rangeMode, std::uint8_t* rerunAnswer,
                                    std::uint8_t* unusable) {
  if (Globals().scanFrameLinks == 0 && Globals().scanType2Frames == 0) {
    if (unusable) *unusable = 1;
    return 0;
  }
  const UIDRef document = documentRef ? *documentRef : UIDRef();
  const Problem problem = CheckStoredResults(document, from, to);
  if (problem.code == 0) return 0;
  std::uint8_t isUnusable = problem.code != kMissingAssets ? 1 : 0;
  if (rerunAnswer) *rerunAnswer = 0;
  if (MayAsk() && AskToPreflightAgain(problem.key)) {
    std::uint8_t answer = 0;
    VORARerunPreflight(&document, from ? *from : 1, to ? static_cast<std::int32_t>(*to) : 0,
                       recordsPerPage ? *recordsPerPage : 1, rangeMode ? *rangeMode : 1, &answer);
    if (rerunAnswer) *rerunAnswer = answer;
    isUnusable = 0;
  }
  if (unusable) *unusable = isUnusable;
  if (isUnusable) VORAAddRunWarningCode(kUnusableResultsWarning);
  return problem.code;
}

void VORARerunPreflight(const UIDRef* documentRef, std::uint32_t from, std::int32_t to,
                        std::uint32_t recordsPerPage, std::uint32_t rangeMode,
                        std::uint8_t* answer) {
  const PreflightResultsSeam& report = PreflightResultsSeamInUse();
  RunState& run = GetRunState();
  ClearPreflightLists();
  run.outputDocument = documentRef ? *documentRef : UIDRef();
  const std::int64_t first = static_cast<std::int64_t>(from) - 1;
  const bool firstInside = first >= 0 && first < run.recordCount;
  if (firstInside) run.currentIndex = static_cast<std::int32_t>(first);
  run.recordsPerPage = std::max<std::int32_t>(static_cast<std::int32_t>(recordsPerPage), 1);
  run.rangeMode = static_cast<std::int32_t>(rangeMode);
  run.doneSteps = 0;
  run.totalSteps = static_cast<std::int32_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(to) - from + 1, run.recordCount));

  if (report.newPreflightData(0) != 0) {
    if (answer) *answer = 1;
  } else {
    run.groupsPerStep = 1;
    ShowProgressKey(kExecutingKey, 0, 1, 0, 0, 0);
    std::uint16_t err = 0;
    std::uint8_t firstStep = 1;
    while (run.doneSteps < run.totalSteps && err == 0 && run.abortFlag == 0) {
      const std::int32_t before = run.doneSteps;
      err = report.recordLoopStep(firstStep, &run.abortFlag, err);
      firstStep = 0;
      // A step that did no record would be repeated for ever.
      if (run.doneSteps == before) run.abortFlag = 1;
      if (run.doneSteps % 10 == 0 && run.totalSteps > 0) {
        ShowProgressKey(kExecutingKey,
                        static_cast<std::int16_t>(run.doneSteps * 100 / run.totalSteps), 1, 0, 0,
                        0);
      }
    }
    ShowProgressKey(kLoadingReportKey, 100, 1, 0, 0, 0);
    ShowProgressKey(kLoadingReportKey, -1, 1, 0, 0, 0);
    if (err == 0 && run.abortFlag == 0 && run.doneSteps >= run.totalSteps) {
      const std::uint8_t dialogAnswer = report.preflightReportDialog();
      if (answer) *answer = dialogAnswer;
    }
  }

  run.doneSteps = 0;
  if (firstInside) run.currentIndex = static_cast<std::int32_t>(first);
  run.outputDocument = UIDRef();
  ClearPreflightLists();
  run.singleRecordCheck = run.pageMixFlag = 0;
  run.groupsPerStep = run.totalSteps = 0;
  run.previewActive = 0;
  run.groupsBuilt = run.missingRecordsNoted = run.reportStepCount = 0;
  // A later build must not take the working copy of this one for its own.
  run.snapshotTaken = 0;
}
