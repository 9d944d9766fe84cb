/*
 * Records build and document-pass requests from other modules as run state, globals and
 * preferences. A build goes in order: VORAApiArmBuild scans the document and sets apiBuildState to
 * 1, the range calls refine the request, and a start call goes through StartArmedBuild, which
 * moves the run to its setup phase. Arming resets the requested range, so a range must be set
 * after it. A document pass goes likewise through prepare, page range and start, with passCount
 * going to 1 and then 2. Both kinds are polled through FillRunStatus.
 */
#include "run/api_build_ops.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "core/doc_watch.h"
#include "core/engine_globals.h"
#include "core/engine_services.h"
#include "core/idle_task.h"
#include "core/prefs_block.h"
#include "core/prefs_file.h"
#include "data/record_range.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "reports/asset_table.h"
#include "run/engine_api.h"
#include "run/output_drivers.h"
#include "run/record_passes.h"
#include "run/run_lists.h"
#include "run/run_phase.h"
#include "run/run_request.h"
#include "run/run_request_standins.h"
#include "run/run_state.h"

namespace {

// State 0 is disarmed, 1 armed and 2 running. An armed build still takes range changes, while a
// running one refuses them.
bool BuildRunning() {
  return GetRunState().apiBuildState == 2;
}

// The header-record preference from a flag given, and the run's header offset from it.
void TakeHeaderFlag(const std::uint8_t* headerFlag) {
  if (headerFlag) {
    Prefs().recordBaseOne = *headerFlag != 0 ? 1 : 0;
    SavePrefsFile();
  }
  // Worked out even without a flag, so the offset follows the stored preference and not an earlier
  // run.
  GetRunState().headerOffset = Prefs().recordBaseOne != 0 ? 1 : 0;
}

bool IsValid(const UIDRef& ref) {
  return ref.GetDataBase() && ref.GetUID() != kInvalidUID;
}

}  // namespace

std::int16_t VORAApiSetRecordRange(const std::int32_t* first, const std::int32_t* last,
                                   const std::uint8_t* headerFlag) {
  if (BuildRunning()) return kApiBuildRunning;
  if (!first || !last) return kApiBadRange;
  // 0 and 0 ask for all records. Otherwise both ends count from 1 and must be in order: 5 to 5 is
  // taken, while 0 to 5 and 7 to 3 are refused before anything is stored.
  const bool all = *first == 0 && *last == 0;
  if (!all && !(*first >= 1 && *first <= *last)) return kApiBadRange;
  EngineGlobals& g = Globals();
  g.requestedFrom = *first;
  g.requestedTo = *last;
  TakeHeaderFlag(headerFlag);
  return kApiDone;
}

std::int16_t VORAApiSetRangeModeCode(const std::int32_t* code) {
  if (!code) return kApiDone;
  // Codes 0 and 4 share mode 1 and are told apart by u16_26132, which is 1 only for code 4. Code
  // 2, for example, stores mode 5 and sets that field to 0.
  static constexpr std::int32_t kModes[] = {1, 3, 5, 4, 1};
  if (*code < 0 || *code >= static_cast<std::int32_t>(std::size(kModes))) return kApiBadRangeCode;
  PrefsBlock& prefs = Prefs();
  prefs.i32_8560 = kModes[*code];
  prefs.u16_26132 = *code == 4 ? 1 : 0;
  SavePrefsFile();
  return kApiDone;
}

std::int16_t VORAApiSetRecordRangeText(const PMString* text, const std::uint8_t* headerFlag,
                                       const std::int32_t* recordsPerPage,
                                       const std::int32_t* rangeCode) {
  if (BuildRunning()) return kApiBuildRunning;
  EngineGlobals& g = Globals();
  if (!text || text->IsEmpty()) {
    g.requestedFrom = 0;
    g.requestedTo = 0;
  } else {
    std::int32_t from = 0, to = 0;
    // A text that is no range leaves the range as it was; its error is not the caller's
    // success.
    if (VORAParseRecordRange(*text, &from, &to, &RecordRemapTable()) != 0) return kApiBadRange;
    g.requestedFrom = from;
    g.requestedTo = to;
  }
  TakeHeaderFlag(headerFlag);
  // A count below 1 is ignored, not refused, so the earlier value stays.
  if (recordsPerPage && *recordsPerPage >= 1) GetRunState().recordsPerPage = *recordsPerPage;
  // A null range code answers kApiDone and leaves the mode alone, so this argument is optional
  // too.
  return VORAApiSetRangeModeCode(rangeCode);
}

std::int16_t VORAApiArmBuild(const UIDRef* document, const PMString* jobText1,
                             const std::uint32_t* jobNumber1, const PMString* jobText2,
                             const std::uint32_t* jobNumber2, std::int32_t* totalLinks,
                             std::int32_t* recordsPerPage, const PMString* jobText3,
                             const std::uint32_t* jobNumber3) {
  // Cleared ahead of the first refusal, so a caller who gets an error code does not read old
  // numbers.
  ClearOutput(totalLinks);
  ClearOutput(recordsPerPage);
  if (BuildRunning()) return kApiBuildRunning;

  RunState& run = GetRunState();
  EngineGlobals& g = Globals();
  // Must stay behind the running check, or a refused call would wipe the results of the build in
  // progress.
  ClearRunResults();
  run.doneSteps = run.totalSteps = 0;
  g.apiCopiesPerRecord = 1;
  g.apiCopiesField[0] = 0;
  VORAClearDocumentFontList();

  const UIDRef target = DocumentOrFront(document);
  if (!IsValid(target)) return kApiNoDocument;

  run.outputDocument = target;
  run.pageRuleCount = static_cast<std::int32_t>(VORACountRulePages(target));
  VORAScanRunLinks(&target);
  // Both numbers are handed out before the link test below, so a caller who gets kApiNoLinks still
  // has them.
  if (totalLinks) *totalLinks = g.scanTotalLinks;
  if (recordsPerPage) *recordsPerPage = g.requestedRecordsPerPage;

  g.pullKind = 2;
  g.requestedFrom = 0;
  g.requestedTo = 0;
  run.headerOffset = Prefs().recordBaseOne != 0 ? 1 : 0;
  run.rangeMode = Prefs().i32_8560;
  run.recordCount = 0;
  if (g.scanTotalLinks == 0) return kApiNoLinks;
  std::uint8_t controlBoxError = 0;
  // The flag is 1 only when the check answers exactly 1. Whether arming fails is decided by
  // controlBoxError alone.
  g.copiesControlFrameFlag = static_cast<std::uint16_t>(
      CheckControlBoxes(target, &g.apiCopiesControlFrame, &controlBoxError) == 1 ? 1 : 0);
  if (controlBoxError != 0) return kApiControlBoxesFailed;

  SetSingleDocumentPullSwitches();
  const PMString* texts[] = {jobText1, jobText2, jobText3};
  const std::uint32_t* numbers[] = {jobNumber1, jobNumber2, jobNumber3};
  ApiJobSettings& job = BuildJobSettings();
  for (int i = 0; i < 3; ++i) {
    // Texts and numbers not given are emptied, so nothing of an earlier job carries over.
    job.texts[i] = texts[i] ? *texts[i] : PMString();
    job.numbers[i] = numbers[i] ? *numbers[i] : 0;
  }
  // Set last, after the document, link and control box checks, because state 1 is what
  // StartArmedBuild accepts.
  run.apiBuildState = 1;
  return kApiDone;
}

// One object for the whole process, made at first use, so the reference stays valid between arming
// and the run.
ApiJobSettings& BuildJobSettings() {
  static ApiJobSettings settings;
  return settings;
}

namespace {

// A path the sender gives NUL-terminated; one that does not end within an engine path slot is
// not taken.
bool TakeApiPath(const char* path, PMString& into) {
  if (!path) return false;
  // The count stops at kEnginePathSize, so a text without a NUL is not read past that many bytes.
  // The longest path taken has kEnginePathSize - 1 bytes; a refused one leaves `into` as it was.
  const std::size_t n = strnlen(path, kEnginePathSize);
  if (n == static_cast<std::size_t>(kEnginePathSize)) return false;
  into = PMString(std::string_view(path, n));
  return true;
}

// What a preflight start adds to a plain one. The pointers belong to the sender and are read only
// during the start call; a null one leaves the matching run setting unchanged.
struct PreflightStart {
  const char* reportPath = nullptr;
  const char* assetCopyFolder = nullptr;
  const std::uint32_t* assetOption = nullptr;
  const std::uint8_t* assetFlag = nullptr;
  const std::uint8_t* saveResults = nullptr;
};

// Every start of an armed build. The start checks see the build's run mode (they collect the
// copies of a driver's page groups and duplicate records by it), and a start that fails puts
// the mode back and disarms the build.
std::int16_t StartArmedBuild(std::int32_t runMode, std::uint32_t driverId,
                             const PreflightStart* preflight) {
  RunState& run = GetRunState();
  // Anything but an armed build is refused, so one that was never armed gets the same code as one
  // in progress.
  if (run.apiBuildState != 1) return kApiBuildRunning;
  PrefsBlock& prefs = Prefs();
  const std::int32_t previousMode = prefs.i32_22060;
  prefs.i32_22060 = runMode;
  std::int16_t error = static_cast<std::int16_t>(VORAStartBuildDocument());
  // Driver id 0 means a start without a driver: it skips this test and leaves the stored driver id
  // alone.
  if (error == 0 && driverId != 0 && !VORAOutputDriverRegistered(driverId))
    error = kApiDriverNotRegistered;
  if (error != 0) {
    prefs.i32_22060 = previousMode;
    run.apiBuildState = 0;
    return error;
  }
  if (driverId != 0) prefs.i32_22548 = static_cast<std::int32_t>(driverId);
  if (preflight) {
    EngineGlobals& g = Globals();
    TakeApiPath(preflight->reportPath, run.preflightReportPath);
    TakeApiPath(preflight->assetCopyFolder, run.assetCopyFolder);
    if (preflight->assetOption)
      g.assetCopyOption = static_cast<std::int16_t>(*preflight->assetOption);
    if (preflight->assetFlag) g.assetCopyDone = *preflight->assetFlag;
    if (preflight->saveResults) g.savePreflightResults = *preflight->saveResults;
  }
  SavePrefsFile();
  Globals().unattendedRun = 1;
  // The phase moves on last, when the paths, options and preferences that the run reads are in
  // place.
  run.phase = kRunPhaseSetup;
  return kApiDone;
}

}  // namespace

std::int16_t VORAApiBuildDocumentFile() {
  return StartArmedBuild(kRunModeFileBuildDoc, 0, nullptr);
}

std::int16_t VORAApiMergeIntoDocument() {
  return StartArmedBuild(kRunModeMergeCurrentDocument, 0, nullptr);
}

std::int16_t VORAApiBuildWithDriver(std::uint32_t driverId) {
  return StartArmedBuild(kRunModeDriverOutput, driverId, nullptr);
}

std::int16_t VORAApiBuildPreflightReport(const char* reportPath, const char* assetCopyFolder,
                                         const std::uint32_t* assetOption,
                                         const std::uint8_t* assetFlag,
                                         const std::uint8_t* saveResults) {
  const PreflightStart preflight{reportPath, assetCopyFolder, assetOption, assetFlag, saveResults};
  return StartArmedBuild(kRunModePreflightReport, 0, &preflight);
}

namespace {

// The status both senders poll: the build's or the pass's state and the count of overset
// frames or of text-frame problems in their places.
std::int16_t FillRunStatus(const std::uint8_t* driverFlag, const std::uint8_t* stepFlag,
                           const BuildStatusOutputs& out, bool pass) {
  RunState& run = GetRunState();
  for (std::int32_t* value :
       {out.buildState, out.percentDone, out.fontCount, out.oversetFrameCount, out.oversetTextCount,
        out.driverCounters[0], out.driverCounters[1], out.driverCounters[2], out.missingRecordCount,
        out.moduleDataFailures, out.dataErrors}) {
    ClearOutput(value);
  }
  // The caller's array needs room for as many codes as run.warningCodes holds.
  if (out.warningCodes)
    std::fill(out.warningCodes, out.warningCodes + std::size(run.warningCodes), 0u);
  ClearOutput(out.assetsFound);
  ClearOutput(out.assetsMissing);

  // driverFlag1 gathers bits over the polls and is not cleared here, while driverFlag2 takes the
  // value of the latest poll that gave one.
  if (driverFlag) run.driverFlag1 |= *driverFlag;
  if (stepFlag) run.driverFlag2 = *stepFlag;
  // The tick comes before the values are read, so the caller sees the state after it. A poll
  // without stepFlag still ticks when an earlier one left driverFlag2 set.
  if (run.driverFlag2) RunIdleTaskTick();

  if (out.buildState) *out.buildState = pass ? run.passCount : run.apiBuildState;
  if (out.percentDone) *out.percentDone = run.percentDone;
  if (out.fontCount) *out.fontCount = static_cast<std::int32_t>(DocumentFontList().size());
  if (out.oversetFrameCount)
    *out.oversetFrameCount =
        static_cast<std::int32_t>(pass ? TextFrameProblemList().size() : OversetFrameList().size());
  if (out.oversetTextCount)
    *out.oversetTextCount = static_cast<std::int32_t>(OversetTextList().size());
  const std::int32_t counters[] = {run.driverCounter1, run.driverCounter2, run.driverCounter3};
  for (int i = 0; i < 3; ++i) {
    if (out.driverCounters[i]) *out.driverCounters[i] = counters[i];
  }
  if (out.warningCodes)
    std::copy(std::begin(run.warningCodes), std::end(run.warningCodes), out.warningCodes);
  if (out.missingRecordCount) *out.missingRecordCount = run.missingRecordCount;
  if (out.moduleDataFailures) *out.moduleDataFailures = run.moduleDataFailures;
  if (out.dataErrors) *out.dataErrors = run.dataErrors;
  CountAssets(out.assetsFound, out.assetsMissing);
  // The answer is the run's last error, not a code about this call.
  return static_cast<std::int16_t>(run.lastError);
}

}  // namespace

std::int16_t VORAApiGetBuildStatus(const std::uint8_t* driverFlag, const std::uint8_t* stepFlag,
                                   const BuildStatusOutputs& outputs) {
  return FillRunStatus(driverFlag, stepFlag, outputs, false);
}

std::int16_t VORAApiGetPassStatus(const std::uint8_t* stepFlag, const BuildStatusOutputs& outputs) {
  // A pass takes no driver flag; the null leaves driverFlag1 untouched.
  return FillRunStatus(nullptr, stepFlag, outputs, true);
}

std::int16_t VORAApiPrepareDocumentPass(const UIDRef* document) {
  const UIDRef target = DocumentOrFront(document);
  if (!IsValid(target)) return kApiNoDocument;
  SavePrefsFile();
  EngineGlobals& g = Globals();
  RunState& run = GetRunState();
  g.docPassDocument = target;
  // The page range of an earlier pass is dropped here, so VORAApiSetPassPageRange has to come
  // after this call.
  g.walkFirstPage = g.walkLastPage = 0;
  g.pullKind = 1;
  ClearRunCountersAndLists();
  run.doneSteps = run.totalSteps = 0;
  VORAClearDocumentFontList();
  SetSingleDocumentPullSwitches();
  run.passCount = 1;
  return kApiDone;
}

std::int16_t VORAApiSetPassPageRange(const std::int32_t* first, const std::int32_t* last) {
  EngineGlobals& g = Globals();
  if (g.docPassRunning) return kApiBuildRunning;
  // Unlike in a record range, 0 is allowed at either end: 0 to 4 is taken, while -1 to 4 and 4 to
  // 2 are refused and the old range stays.
  if (!first || !last || *first < 0 || *first > *last) return kApiBadRange;
  g.walkFirstPage = static_cast<std::uint32_t>(*first);
  g.walkLastPage = static_cast<std::uint32_t>(*last);
  return kApiDone;
}

std::int16_t VORAApiStartDocumentPass() {
  EngineGlobals& g = Globals();
  if (g.docPassRunning) return kApiBuildRunning;
  // The pass is only requested here and the call returns at once. A further start is refused by
  // docPassRunning, not by this flag.
  g.docPassPending = 1;
  g.unattendedRun = 1;
  // VORAApiGetPassStatus reports this 2 as the build state, after the 1 of a prepared pass.
  GetRunState().passCount = 2;
  return kApiDone;
}
