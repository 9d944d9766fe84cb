#include "run/api_build_ops.h"

#include <algorithm>
#include <iterator>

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
#include "run/record_passes.h"
#include "run/run_lists.h"
#include "run/run_phase.h"
#include "run/run_request.h"
#include "run/run_request_standins.h"
#include "run/run_state.h"

namespace {

bool BuildRunning() {
  return GetRunState().apiBuildState == 2;
}

// The header-record preference from a flag given, and the run's header offset from it.
void TakeHeaderFlag(const std::uint8_t* headerFlag) {
  if (headerFlag) {
    Prefs().recordBaseOne = *headerFlag != 0 ? 1 : 0;
    SavePrefsFile();
  }
  GetRunState().headerOffset = Prefs().recordBaseOne != 0 ? 1 : 0;
}

template <class T>
void Clear(T* out) {
  if (out) *out = T{};
}

}  // namespace

std::int16_t VORAApiSetRecordRange(const std::int32_t* first, const std::int32_t* last,
                                   const std::uint8_t* headerFlag) {
  if (BuildRunning()) return kApiBuildRunning;
  if (!first || !last) return kApiBadRange;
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
  if (recordsPerPage && *recordsPerPage >= 1) GetRunState().recordsPerPage = *recordsPerPage;
  return VORAApiSetRangeModeCode(rangeCode);
}

std::int16_t VORAApiArmBuild(const UIDRef* document, const PMString* jobText1,
                             const std::uint32_t* jobNumber1, const PMString* jobText2,
                             const std::uint32_t* jobNumber2, std::int32_t* totalLinks,
                             std::int32_t* recordsPerPage, const PMString* jobText3,
                             const std::uint32_t* jobNumber3) {
  Clear(totalLinks);
  Clear(recordsPerPage);
  if (BuildRunning()) return kApiBuildRunning;

  RunState& run = GetRunState();
  EngineGlobals& g = Globals();
  ClearRunResults();
  run.doneSteps = run.totalSteps = 0;
  g.apiCopiesPerRecord = 1;
  g.apiCopiesField[0] = 0;
  VORAClearDocumentFontList();

  UIDRef target = document ? *document : UIDRef();
  if (!target.GetDataBase() || target.GetUID() == kInvalidUID) {
    IDocument* front = VORAGetFrontDocument();
    target = front ? ::GetUIDRef(front) : UIDRef();
  }
  if (!target.GetDataBase() || target.GetUID() == kInvalidUID) return kApiNoDocument;

  run.outputDocument = target;
  run.pageRuleCount = static_cast<std::int32_t>(VORACountRulePages(target));
  VORAScanRunLinks(&target);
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
  g.copiesControlFrameFlag = static_cast<std::uint16_t>(
      CheckControlBoxes(target, &g.apiCopiesControlFrame, &controlBoxError) == 1 ? 1 : 0);
  if (controlBoxError != 0) return kApiControlBoxesFailed;

  g.pullDataSwitch = 1;
  Prefs().docPassBatchMode = 0;
  g.batchRequested = 0;
  g.reportModeSwitch = 0;
  const PMString* texts[] = {jobText1, jobText2, jobText3};
  const std::uint32_t* numbers[] = {jobNumber1, jobNumber2, jobNumber3};
  ApiJobSettings& job = BuildJobSettings();
  for (int i = 0; i < 3; ++i) {
    job.texts[i] = texts[i] ? *texts[i] : PMString();
    job.numbers[i] = numbers[i] ? *numbers[i] : 0;
  }
  run.apiBuildState = 1;
  return kApiDone;
}

ApiJobSettings& BuildJobSettings() {
  static ApiJobSettings settings;
  return settings;
}

std::int16_t VORAApiBuildDocumentFile() {
  RunState& run = GetRunState();
  if (run.apiBuildState != 1) return kApiBuildRunning;
  if (const std::int32_t error = VORAStartBuildDocument(); error != 0) {
    run.apiBuildState = 0;
    return static_cast<std::int16_t>(error);
  }
  Prefs().i32_22060 = kRunModeFileBuildDoc;
  SavePrefsFile();
  Globals().unattendedRun = 1;
  run.phase = kRunPhaseSetup;
  return kApiDone;
}

std::int16_t VORAApiGetBuildStatus(const std::uint8_t* driverFlag, const std::uint8_t* stepFlag,
                                   const BuildStatusOutputs& out) {
  RunState& run = GetRunState();
  for (std::int32_t* value :
       {out.buildState, out.percentDone, out.fontCount, out.oversetFrameCount, out.oversetTextCount,
        out.driverCounters[0], out.driverCounters[1], out.driverCounters[2], out.missingRecordCount,
        out.moduleDataFailures, out.dataErrors}) {
    Clear(value);
  }
  if (out.warningCodes)
    std::fill(out.warningCodes, out.warningCodes + std::size(run.warningCodes), 0u);
  Clear(out.assetsFound);
  Clear(out.assetsMissing);

  if (driverFlag) run.driverFlag1 |= *driverFlag;
  if (stepFlag) run.driverFlag2 = *stepFlag;
  if (run.driverFlag2) RunIdleTaskTick();

  if (out.buildState) *out.buildState = run.apiBuildState;
  if (out.percentDone) *out.percentDone = run.percentDone;
  if (out.fontCount) *out.fontCount = static_cast<std::int32_t>(DocumentFontList().size());
  if (out.oversetFrameCount)
    *out.oversetFrameCount = static_cast<std::int32_t>(OversetFrameList().size());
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
  return static_cast<std::int16_t>(run.lastError);
}
