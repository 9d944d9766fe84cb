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
#include "run/build_run_stand_in.h"
#include "run/engine_api.h"
#include "run/run_lists.h"
#include "run/run_phase.h"
#include "run/run_state.h"

namespace {

bool BuildRunning() {
  return BuildRunState().apiBuildState == 2;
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
  BuildRunStandIn& build = BuildRunState();
  EngineGlobals& g = Globals();
  build.percentDone = 0;
  run.doneSteps = 0;
  run.totalSteps = 0;
  build.driverFlag1 = 0;
  run.lastError = 0;
  build.driverCounter1 = build.driverCounter2 = build.driverCounter3 = 0;
  run.missingRecordCount = run.moduleDataFailures = run.dataErrors = 0;
  build.apiCopiesPerRecord = 1;
  build.apiCopiesField[0] = 0;
  VORAClearDocumentFontList();
  VORAClearOversetTextList();
  VORAClearOversetFrameList();
  VORAClearReportOrderList();
  ClearRecordList(&RecordRemapTable());
  build.duplicateFromControlFrame = 0;
  std::fill(std::begin(build.warningCodes), std::end(build.warningCodes), 0u);
  ClearAssetTable();

  UIDRef target = document ? *document : UIDRef();
  if (!target.GetDataBase() || target.GetUID() == kInvalidUID) {
    IDocument* front = VORAGetFrontDocument();
    target = front ? ::GetUIDRef(front) : UIDRef();
  }
  if (!target.GetDataBase() || target.GetUID() == kInvalidUID) return kApiNoDocument;

  build.outputDocument = target;
  build.pageRuleCount = VORACountRulePages(target);
  VORAScanRunLinks(&target);
  if (totalLinks) *totalLinks = build.scanTotalLinks;
  if (recordsPerPage) *recordsPerPage = build.requestedRecordsPerPage;

  g.pullKind = 2;
  g.requestedFrom = 0;
  g.requestedTo = 0;
  run.headerOffset = Prefs().recordBaseOne != 0 ? 1 : 0;
  run.rangeMode = Prefs().i32_8560;
  run.recordCount = 0;
  if (build.scanTotalLinks == 0) return kApiNoLinks;
  if (CheckControlBoxes(target, &build.copiesControlFrameFlag) != 0) return kApiControlBoxesFailed;

  g.pullDataSwitch = 1;
  Prefs().docPassBatchMode = 0;
  g.batchRequested = 0;
  g.reportModeSwitch = 0;
  const PMString* texts[] = {jobText1, jobText2, jobText3};
  const std::uint32_t* numbers[] = {jobNumber1, jobNumber2, jobNumber3};
  for (int i = 0; i < 3; ++i) {
    build.jobTexts[i] = texts[i] ? *texts[i] : PMString();
    build.jobNumbers[i] = numbers[i] ? *numbers[i] : 0;
  }
  build.apiBuildState = 1;
  return kApiDone;
}

std::int16_t VORAApiBuildDocumentFile() {
  BuildRunStandIn& build = BuildRunState();
  if (build.apiBuildState != 1) return kApiBuildRunning;
  if (const std::int32_t error = VORAStartBuildDocument(); error != 0) {
    build.apiBuildState = 0;
    return static_cast<std::int16_t>(error);
  }
  Prefs().i32_22060 = kRunModeFileBuildDoc;
  SavePrefsFile();
  Globals().unattendedRun = 1;
  RunPhase() = kRunPhaseSetup;
  return kApiDone;
}

std::int16_t VORAApiGetBuildStatus(const std::uint8_t* driverFlag, const std::uint8_t* stepFlag,
                                   const BuildStatusOutputs& out) {
  for (std::int32_t* value :
       {out.buildState, out.percentDone, out.fontCount, out.oversetFrameCount, out.oversetTextCount,
        out.driverCounters[0], out.driverCounters[1], out.driverCounters[2], out.missingRecordCount,
        out.moduleDataFailures, out.dataErrors}) {
    Clear(value);
  }
  if (out.warningCodes) std::fill(out.warningCodes, out.warningCodes + kRunWarningCodeCount, 0u);
  Clear(out.assetsFound);
  Clear(out.assetsMissing);

  BuildRunStandIn& build = BuildRunState();
  if (driverFlag) build.driverFlag1 |= *driverFlag;
  if (stepFlag) build.driverFlag2 = *stepFlag;
  if (build.driverFlag2) RunIdleTaskTick();

  const RunState& run = GetRunState();
  if (out.buildState) *out.buildState = build.apiBuildState;
  if (out.percentDone) *out.percentDone = build.percentDone;
  if (out.fontCount) *out.fontCount = static_cast<std::int32_t>(DocumentFontListCount());
  if (out.oversetFrameCount)
    *out.oversetFrameCount = static_cast<std::int32_t>(OversetFrameList().size());
  if (out.oversetTextCount)
    *out.oversetTextCount = static_cast<std::int32_t>(OversetTextList().size());
  const std::int32_t counters[] = {build.driverCounter1, build.driverCounter2,
                                   build.driverCounter3};
  for (int i = 0; i < 3; ++i) {
    if (out.driverCounters[i]) *out.driverCounters[i] = counters[i];
  }
  if (out.warningCodes)
    std::copy(std::begin(build.warningCodes), std::end(build.warningCodes), out.warningCodes);
  if (out.missingRecordCount) *out.missingRecordCount = run.missingRecordCount;
  if (out.moduleDataFailures) *out.moduleDataFailures = run.moduleDataFailures;
  if (out.dataErrors) *out.dataErrors = run.dataErrors;
  CountAssets(out.assetsFound, out.assetsMissing);
  return static_cast<std::int16_t>(run.lastError);
}
