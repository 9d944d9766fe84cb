/*
 * Turns a request for a run into a run state that the phase machine can take up. VORARequestRun
 * stores the mode and range and calls VORABeginRun, which clears old results, scans the front
 * document's links, asks the user what needs asking, opens and counts the data, settles the range
 * and, when nothing stopped it, moves the phase to setup. VORAStartBuildDocument does the data
 * part of this for the engine API, with its own negative codes, and leaves the phase alone. The
 * engine globals carry the request and the scan's findings, the run state what was settled. The
 * order matters: rule pages are counted before the scan, and records before the range.
 */
#include "run/run_request.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/doc_watch.h"
#include "core/engine_globals.h"
#include "core/engine_services.h"
#include "core/item_marks.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/thread_marks.h"
#include "data/data_source.h"
#include "data/ddf_model.h"
#include "data/record_range.h"
#include "data/trans_table.h"
#include "dialogs/run_dialog_variables.h"
#include "dialogs/verify_data_file_dialog.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/object/utils.h"
#include "host/ui/alerts.h"
#include "reports/asset_table.h"
#include "reports/item_data.h"
#include "reports/item_engine_ops.h"
#include "reports/preflight_data.h"
#include "run/api_settings_ops.h"
#include "run/record_copies.h"
#include "run/record_passes.h"
#include "run/run_checks.h"
#include "run/run_lists.h"
#include "run/run_request_standins.h"
#include "run/run_state.h"
#include "run/sibling_module_clients.h"
#include "ui/var_link_panel.h"
#include "walk/document_walker.h"
#include "walk/frame_callback_base.h"
#include "walk/query_callbacks.h"

namespace {

constexpr const char* kNoOpenDocumentKey = "0x1B9E00kVORANoOpenDocumentMessageKey";
constexpr const char* kDocumentNotSavedKey = "0x1B9B00kVORADocumentNotSavedMsgKey";
constexpr const char* kNoBarcodeModuleKey = "0x1B9B00kVORANoBarCodeModuleWarningKey";
constexpr const char* kNoGroupPictureModuleKey = "0x1B9B00kVORANoGroupPictureModuleWarningKey";
constexpr const char* kRulesDisabledKey = "0x1B9B00kVORARulesDisabledWarningKey";
constexpr const char* kCopyFitDisabledKey = "0x1B9B00kVORACopyFitDisabledWarningKey";
constexpr const char* kBuildWithPageRulesKey = "0x1B9E00kRABuildDocWithPageRulesWarning";
constexpr const char* kDuplicationWithControlFrameKey =
    "0x1B9C00kVORARecordDuplicationAndCopiesControlFrameErrorKey";

// What a module probe answers when its module is not there. As a signed 16-bit number the same
// bits are -1018, so a probe's answer has to be brought to an unsigned 16-bit value before it is
// compared.
constexpr std::uint16_t kModuleAbsent = 64518;
constexpr std::uint32_t kWalkBothPageKinds = 2;
constexpr std::int16_t kStopIcon = 0;

// The start checks' own errors (shown by the idle task) and the engine API's.
constexpr std::uint16_t kRangeStartPastDataErr = 191;
constexpr std::uint16_t kTranslationTableErr = 262;
constexpr std::uint16_t kNoLinksErr = 331;
constexpr std::uint16_t kNoTextLinksErr = 332;
constexpr std::uint16_t kNoFrameLinksErr = 333;
constexpr std::int32_t kApiNoDefinition = -6002;
constexpr std::int32_t kApiSyncFailed = -6003;
constexpr std::int32_t kApiTranslationFailed = -6015;
constexpr std::int32_t kApiCountFailed = -6017;
constexpr std::int32_t kApiNoSource = -6018;
constexpr std::int32_t kApiRangeStartPastData = -6020;
constexpr std::int32_t kApiLabelSortFailed = -6082;
constexpr std::int32_t kApiDuplicationFailed = -6083;
constexpr std::int32_t kApiCopiesFailed = -6084;

// Values of linkReportScope as the start check reads them: 0 is content with any link, 1 goes by
// the text links, which include the links of text frames themselves, and 2 goes by the links of
// the other frames.
constexpr std::uint16_t kPassBoth = 0;
constexpr std::uint16_t kPassTextAndFrames = 1;
constexpr std::uint16_t kPassFrames = 2;

bool IsKnownMode(std::int32_t mode) {
  switch (mode) {
    case kRunModeDriverOutput:
    case kRunModeFileBuildDoc:
    case kRunModeMergeCurrentDocument:
    case kRunModeDriverJob:
    case kRunModePreview:
    case kRunModeProofLinks:
    case kRunModeShortestLineTest:
    case kRunModeLongestLineTest:
    case kRunModePreflightReport:
    case kRunModeTestPopupItem8:
      return true;
    default:
      return false;
  }
}

// The modes in which the user is asked for the copies. VORABeginRun duplicates in the other known
// modes too, with the engine API's count and an empty field; VORAStartBuildDocument duplicates in
// these modes only.
bool DuplicationDialogMode(std::int32_t mode) {
  return mode == kRunModeFileBuildDoc || mode == kRunModeDriverOutput || mode == kRunModePreview ||
         mode == kRunModePreflightReport;
}

std::int32_t RunMode() {
  return Prefs().i32_22060;
}

// VORABeginRun goes no further than its dialog without runRequested, and clears it once it has
// seen it, so each request starts at most one run.
void SetRequestFlags() {
  SetSingleDocumentPullSwitches();
  Globals().runRequested = 1;
}

// Hands the run to the idle task, whose setup step does nothing before this phase is set. Whatever
// setup reads must therefore be in the run state already.
void EnterSetup() {
  GetRunState().phase = kRunPhaseSetup;
  panelRefreshFlag = 1;
}

// The range of the run from the requested one and the records the data holds. Answers
// false when the start lies past the data or past the record list; the list is trimmed and
// the range stored either way.
bool SettleRange() {
  EngineGlobals& globals = Globals();
  RunState& run = GetRunState();
  std::int32_t from = globals.requestedFrom;
  std::int32_t to = globals.requestedTo;
  // 0 to 0 stands for all records: with 120 records it becomes 1 to 120.
  if (from == 0 && to == 0) {
    from = 1;
    to = run.recordCount;
  }
  bool startInside = true;
  RecordList& list = RecordRemapTable();
  if (list.count != 0) {
    const auto total = static_cast<std::uint32_t>(std::max(run.recordCount, 0));
    // A start past the list's end has no entry to look at: it lies past the data too.
    const std::int64_t at = static_cast<std::int64_t>(from) - 1;
    // Tested before the trim, which may change the list. The start is a position in the list, not
    // a record of the data: start 3 looks at entries[2], whose value must lie below the number of
    // records.
    startInside = at >= 0 && at < static_cast<std::int64_t>(list.count) &&
                  static_cast<std::uint32_t>(list.entries[at]) < total;
    TrimRecordList(&list, total);
    // From here on the count is that of the list: 100 records of data with 12 entries left make a
    // run of 12, and the end is held to 12 as well.
    run.recordCount = static_cast<std::int32_t>(list.count);
  } else {
    startInside = from <= run.recordCount;
  }
  // Only the start can fail the range; the end is cut. A request for 50 to 500 over 120 records
  // becomes 50 to 120.
  to = std::min(to, run.recordCount);
  // "All records" becomes the range itself: the run's setup starts from the requested
  // start, which must not stay 0.
  globals.requestedFrom = from;
  globals.requestedTo = to;
  globals.effectiveFrom = from;
  globals.effectiveTo = to;
  return startInside;
}

// The export table is not loaded when the import table failed; both must answer 0.
bool LoadTranslationTables(const RecordDefinition* definition) {
  return LoadImportTransTable(definition->body.importTable) == 0 &&
         LoadExportTransTable(definition->body.exportTable) == 0;
}

// Duplicates the records (switched on): at once, or, for driver output with fewer than two
// records per page, through the group copies. False when duplication failed.
bool DuplicateRecords(std::int32_t mode, RecordDefinition* definition, OpenSourceRecord* source,
                      std::int32_t copies, const PMString& copiesField) {
  EngineGlobals& globals = Globals();
  // Only notes the wish: the record list stays as it is, and CollectGroupCopies, which must run
  // afterwards, reads the flag and makes the copies per page group. With two or more records per
  // page the records themselves are duplicated instead.
  if (mode == kRunModeDriverOutput && globals.requestedRecordsPerPage < 2) {
    globals.duplicateFromControlFrame = 1;
    return true;
  }
  return VORADuplicateRecords(definition, source, copies, copiesField) == 0;
}

// The copies of every page group of a driver run: those of the record-duplication dialog, or
// those the copies control frame asks for; nothing without either. False when they could not
// be had.
bool CollectGroupCopies(RecordDefinition* definition, OpenSourceRecord* source,
                        const UIDRef& copiesFrame, std::int32_t copies, PMString copiesField) {
  const EngineGlobals& globals = Globals();
  std::uint32_t frameCopies = 0;
  std::uint32_t sequence = 1;
  // The duplication's count goes before the control frame's. It is passed on as an unsigned
  // number, so a negative count is raised to 0 first.
  if (globals.duplicateFromControlFrame) {
    frameCopies = static_cast<std::uint32_t>(std::max(copies, 0));
  } else if (globals.copiesControlFrameFlag) {
    // The reader takes a changeable reference, hence the local copy. It supplies the count, the
    // field and the sequence; copiesField came in by value, so the caller's text is not changed.
    UIDRef frame = copiesFrame;
    if (VORAReadCopiesControlFrame(&frame, &frameCopies, &copiesField, &sequence) != 0)
      return false;
  } else {
    return true;
  }
  return VORACollectGroupCopies(definition, source, GetRunState().rangeMode,
                                static_cast<std::int32_t>(frameCopies), copiesField, sequence) == 0;
}

}  // namespace

// The switches are set together, so that no batch or report setting of an earlier request stays
// on.
void SetSingleDocumentPullSwitches() {
  EngineGlobals& globals = Globals();
  globals.pullDataSwitch = 1;
  Prefs().docPassBatchMode = 0;
  globals.batchRequested = 0;
  globals.reportModeSwitch = 0;
}

// The wider of the two resets: the job entries, the asset table and the preflight data go as well.
// A caller that still needs those calls ClearRunCountersAndLists alone.
void ClearRunResults() {
  ClearRunCountersAndLists();
  ApiJobEntries().clear();
  ClearAssetTable();
  FreePreflightData(0);
}

void ClearRunCountersAndLists() {
  RunState& run = GetRunState();
  run.percentDone = run.driverStatus = 0;
  run.driverFlag1 = 0;
  run.lastError = 0;
  run.driverCounter1 = run.driverCounter2 = run.driverCounter3 = 0;
  run.missingRecordCount = run.moduleDataFailures = run.dataErrors = 0;
  VORAClearOversetTextList();
  VORAClearOversetFrameList();
  VORAClearReportOrderList();
  // Entries left from an earlier run would make SettleRange measure the new range against the old
  // list.
  ClearRecordList(&RecordRemapTable());
  GroupCopiesList().clear();
  // Left at 1, this would make CollectGroupCopies take the duplication's path in a driver run that
  // has duplication switched off.
  Globals().duplicateFromControlFrame = 0;
  // Every slot has to be 0, because VORAAddRunWarningCode takes the first 0 for the end of the
  // codes.
  std::fill(std::begin(run.warningCodes), std::end(run.warningCodes), 0u);
}

std::int32_t VORAScanRunTextLinks(const UIDRef* documentRef) {
  EngineGlobals& globals = Globals();
  InterfacePtr<IDocument> held =
      documentRef ? InstantiateUID<IDocument>(*documentRef) : InterfacePtr<IDocument>();
  IDocument* document = held.get();
  if (!document) return 0;
  std::uint32_t textLinks = 0;
  // The highest key and the two flags start from what the globals hold, so that this scan adds to
  // the findings of the frame scan before it. The link count starts at 0 and is shared by both
  // walks below.
  std::int32_t highestKey = globals.requestedRecordsPerPage;
  std::int16_t consecutive = static_cast<std::int16_t>(globals.scanConsecutiveNumbers);
  std::int16_t barcode = static_cast<std::int16_t>(globals.scanBarcodes);
  VORAGetRaTextParamsCallback stories(0, &textLinks, &highestKey, &consecutive, &barcode,
                                      PMString(), nullptr, nullptr, nullptr, nullptr);
  const std::int16_t skipHidden = Prefs().SkipHiddenLayers;
  const std::int16_t skipPasteboard = Prefs().runVariantFlag;
  // Depends on the rule pages having been counted already; a stale count would send the walk over
  // the wrong set of pages or layers.
  const std::int16_t walkHidden = GetRunState().pageRuleCount >= 1 ? 1 : 0;
  std::int32_t status = stories.GetStatus();
  if (status == 0) {
    status = WalkDocument(document, nullptr, &stories, 0, 0, kWalkBothPageKinds, skipHidden,
                          skipPasteboard, nullptr, nullptr, nullptr, walkHidden);
  }
  if (status == 0) {
    // A text frame's own link fills it with text: it counts with the text links, and the
    // frame walk of the scan leaves text frames to this one.
    VORAGetRaFrameParamsCallback frames(0, &textLinks, &highestKey, PMString(),
                                        kFrameKindTextFrames, &consecutive, &barcode, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
    status = frames.GetStatus();
    if (status == 0) {
      status = WalkDocument(document, &frames, nullptr, 0, 0, kWalkBothPageKinds, skipHidden,
                            skipPasteboard, nullptr, nullptr, nullptr, walkHidden);
    }
  }
  // Stored after a failed walk too, with what was found up to then; the status tells the caller
  // which it was.
  globals.scanTextLinks = static_cast<std::int32_t>(textLinks);
  globals.requestedRecordsPerPage = highestKey;
  globals.scanConsecutiveNumbers = consecutive != 0 ? 1 : 0;
  globals.scanBarcodes = barcode != 0 ? 1 : 0;
  return status;
}

std::int32_t VORAScanRunLinks(const UIDRef* documentRef) {
  EngineGlobals& globals = Globals();
  RunState& run = GetRunState();
  globals.scanTotalLinks = 0;
  // One record per page is the least a scan can leave behind, and what remains when there is no
  // document.
  globals.requestedRecordsPerPage = 1;
  globals.scanFrameLinks = globals.scanTextLinks = globals.scanType2Frames = 0;
  globals.scanConsecutiveNumbers = globals.scanBarcodes = globals.scanGroupPictures = 0;
  std::fill(std::begin(run.pageNumbers), std::end(run.pageNumbers), 0u);
  run.pageNumberCount = 0;
  InterfacePtr<IDocument> held =
      documentRef ? InstantiateUID<IDocument>(*documentRef) : InterfacePtr<IDocument>();
  IDocument* document = held.get();
  // Counted before the null return, so that a missing document leaves 0 here and not the count of
  // an earlier scan.
  globals.scanCopyFitFrames =
      document ? static_cast<std::int32_t>(VORACountCopyFitLinkedFrames(document)) : 0;
  if (!document) return 0;

  std::uint32_t frameLinks = 0;
  std::int32_t highestKey = 1;
  std::int16_t consecutive = 0;
  std::int16_t barcode = 0;
  std::int16_t pictures = 0;
  std::uint32_t type2Frames = 0;
  VORAGetRaFrameParamsCallback frames(0, &frameLinks, &highestKey, PMString(),
                                      kFrameKindOtherFrames, &consecutive, &barcode, &pictures,
                                      nullptr, nullptr, nullptr, nullptr, &type2Frames);
  std::int32_t status = frames.GetStatus();
  if (status == 0) {
    status = WalkDocument(document, &frames, nullptr, 0, 0, kWalkBothPageKinds,
                          Prefs().SkipHiddenLayers, Prefs().runVariantFlag, nullptr, nullptr,
                          nullptr, run.pageRuleCount >= 1 ? 1 : 0);
  }
  // These have to be stored before the text scan, which reads the highest key and the two flags
  // back from the globals and goes on from there.
  globals.scanFrameLinks = static_cast<std::int32_t>(frameLinks);
  globals.requestedRecordsPerPage = highestKey;
  globals.scanConsecutiveNumbers = consecutive != 0 ? 1 : 0;
  globals.scanBarcodes = barcode != 0 ? 1 : 0;
  globals.scanGroupPictures = pictures != 0 ? 1 : 0;
  globals.scanType2Frames = static_cast<std::int32_t>(type2Frames);
  if (status == 0) status = VORAScanRunTextLinks(documentRef);
  // Four frame links and six text links make 10. The sum is formed after a failed walk as well, so
  // it always agrees with its two parts.
  globals.scanTotalLinks = globals.scanFrameLinks + globals.scanTextLinks;
  return status;
}

std::int32_t VORAGroupHasLinks(const UIDRef* itemRef, std::uint8_t* hasLinks) {
  if (!hasLinks) return 0;
  *hasLinks = 0;
  if (!itemRef) return 0;
  if (!Utils<IPageItemTypeUtils>() || !Utils<IPageItemTypeUtils>()->IsGroup(*itemRef)) return 0;
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(*itemRef);
  if (!hierarchy) return 0;
  // Ends at the first member with links, so that no later member can write over the 1.
  for (std::int32_t i = 0; i < hierarchy->GetChildCount() && *hasLinks == 0; ++i) {
    const UIDRef member(itemRef->GetDataBase(), hierarchy->GetChildUID(i));
    VORADocumentHasLinks(&member, hasLinks);
  }
  return 0;
}

void VORARequestRun(std::int32_t runMode, std::uint32_t driverId) {
  if (!VORAGetFrontDocument()) {
    CAlert::InformationAlert(PMString(kNoOpenDocumentKey));
    return;
  }
  PrefsBlock& prefs = Prefs();
  EngineGlobals& globals = Globals();
  prefs.i32_22060 = runMode;
  // The driver id counts for driver output only; other modes leave the stored ids as they were.
  if (runMode == kRunModeDriverOutput) {
    prefs.i32_22548 = prefs.i32_22552 = static_cast<std::int32_t>(driverId);
  }
  if (prefs.useCustomRange) {
    globals.requestedFrom = prefs.i32_22076;
    globals.requestedTo = prefs.i32_22080;
    mergeDialogContext.allRecords = 0;
  } else {
    // SettleRange reads 0 to 0 as all records, once it knows how many there are.
    globals.requestedFrom = globals.requestedTo = 0;
    mergeDialogContext.allRecords = 1;
  }
  if (prefs.i32_8560 == 1) globals.requestedRecordsPerPage = prefs.i32_22084;
  // Has to come before VORABeginRun, which is called without its dialog here and would otherwise
  // find no request and stop before opening the data.
  SetRequestFlags();
  // An error already standing in the word comes back unchanged, and no run begins.
  globals.errorWord =
      static_cast<EngineErrorWord>(VORABeginRun(static_cast<std::uint16_t>(globals.errorWord), 0));
}

// An answer of 0 does not mean that a run has started: a cancelled dialog, an unsaved document or
// a lack of links also answers 0. Only the phase, moved to setup by EnterSetup, tells them apart.
std::uint16_t VORABeginRun(std::uint16_t error, std::int16_t showDialog) {
  if (error != 0) return error;
  EngineGlobals& globals = Globals();
  RunState& run = GetRunState();
  PrefsBlock& prefs = Prefs();
  globals.pullKind = 2;
  ClearRunResults();

  IDocument* front = VORAGetFrontDocument();
  run.outputDocument = front ? ::GetUIDRef(front) : UIDRef();
  // Must precede the scan, whose walks take one of their settings from this count.
  run.pageRuleCount = static_cast<std::int32_t>(CountRulePagesForRun(run.outputDocument));
  VORAScanRunLinks(&run.outputDocument);

  // Only the frame scan's findings ask for a saved document; one with nothing but text links
  // passes this check unsaved.
  if ((globals.scanFrameLinks > 0 || globals.scanType2Frames > 0) && front && !front->IsSaved()) {
    VORAErrorAlertKey(kDocumentNotSavedKey);
    return 0;
  }
  if (globals.scanConsecutiveNumbers && !RunConsecutiveNumberingDialog()) return 0;
  // A missing module only brings a warning, here and for the group pictures below; the run goes
  // on.
  if (globals.scanBarcodes && VORABarcodeModuleProbe() == kModuleAbsent) {
    CAlert::WarningAlert(PMString(kNoBarcodeModuleKey));
  }
  if (globals.scanGroupPictures && static_cast<std::uint16_t>(VORAGroupPictureProbe(
                                       nullptr, nullptr, nullptr, nullptr)) == kModuleAbsent) {
    CAlert::WarningAlert(PMString(kNoGroupPictureModuleKey));
  }
  if (showDialog && RunMergeDialogStandIn()) {
    SetRequestFlags();
    if (!prefs.RulesEnabled && !VORAConfirmAlert(kRulesDisabledKey, 0, kStopIcon)) return 0;
    // Asked only when copy fitting is present but switched off and the scan found at least one
    // frame that uses it.
    if (!prefs.CopyFitOption && prefs.copyFitPresent && globals.scanCopyFitFrames > 0 &&
        !VORAConfirmAlert(kCopyFitDisabledKey, 0, kStopIcon))
      return 0;
  }
  if (!globals.runRequested) return 0;
  globals.runRequested = 0;

  RecordDefinition* definition = nullptr;
  if (const std::int16_t err = FindRecordDefinition(GetCurrentDbDefName(), &definition, 0); err)
    return static_cast<std::uint16_t>(err);
  if (!definition) return 0;
  run.recordDefinition = definition;

  const std::int32_t mode = RunMode();
  run.runMode = mode;
  run.headerOffset = prefs.recordBaseOne ? 1 : 0;
  run.rangeMode = prefs.i32_8560;
  // The line tests use a pull kind of their own and range mode 1, whatever the settings say.
  if (mode == kRunModeShortestLineTest || mode == kRunModeLongestLineTest) {
    globals.pullKind = 3;
    run.rangeMode = 1;
  }
  run.recordCount = 0;
  // Such a mode enters setup with a record count of 0: no links are checked, no data is opened and
  // no range is settled for it.
  if (!IsKnownMode(mode)) {
    EnterSetup();
    return 0;
  }

  const auto passes = static_cast<std::uint16_t>(prefs.linkReportScope);
  // The scope decides which count matters: with six text links and no frame links, scope 2 stops
  // with 333 although the total is 6.
  if ((passes == kPassBoth && globals.scanTotalLinks == 0) ||
      (passes == kPassFrames && globals.scanFrameLinks == 0) ||
      (passes == kPassTextAndFrames && globals.scanTextLinks == 0)) {
    VORAErrorAlert(nullptr, passes == kPassFrames          ? kNoFrameLinksErr
                            : passes == kPassTextAndFrames ? kNoTextLinksErr
                                                           : kNoLinksErr);
    return 0;
  }

  UIDRef copiesFrame;
  std::uint8_t controlBoxError = 0;
  // This finding is used twice below: it rules out record duplication, and it sends a driver run
  // to the frame for its copies.
  globals.copiesControlFrameFlag =
      CheckControlBoxes(run.outputDocument, &copiesFrame, &controlBoxError) != 0 ? 1 : 0;
  if (controlBoxError) return 0;

  std::uint8_t chooseAgain = 0;
  // The check can also set chooseAgain, which is handed to the opening of the source.
  if (!CheckDataFileBeforeOpen(definition, &chooseAgain)) return 0;
  OpenSourceRecord* source = nullptr;
  std::int16_t sourceKind = 0;
  std::uint16_t encoding = 0;
  if (const std::int16_t err = OpenDataSource(definition, 0, 1, chooseAgain, &source, &sourceKind,
                                              &encoding, run.sourceText, 0);
      err)
    return static_cast<std::uint16_t>(err);
  if (!source) return 0;
  run.dataSource = source;
  run.sourceKind = static_cast<std::uint16_t>(sourceKind);
  run.dataEncoding = encoding;
  if (const std::int16_t err =
          VORASyncDDFWithDataSource(GetCurrentDbDefName(), source, &run.recordDefinition, 0);
      err)
    return static_cast<std::uint16_t>(err);
  // The sync may put another definition into the run state, so the local pointer is read again
  // before the tables and copies use it.
  definition = run.recordDefinition;
  std::uint32_t toProcess = 0;
  std::uint32_t total = 0;
  if (const std::int16_t err = CountRecordsToProcess(
          source, static_cast<std::uint32_t>(run.headerOffset), &toProcess, &total, 0);
      err)
    return static_cast<std::uint16_t>(err);
  // SettleRange measures against this count, so it must be set first; it takes the total, not
  // toProcess.
  run.recordCount = static_cast<std::int32_t>(total);

  if (!SettleRange()) return kRangeStartPastDataErr;
  if (mode != kRunModeProofLinks && !LoadTranslationTables(definition)) return kTranslationTableErr;
  if (mode == kRunModeFileBuildDoc && run.pageRuleCount >= 1 &&
      !VORAConfirmAlert(kBuildWithPageRulesKey, 1, kStopIcon))
    return 0;

  std::int32_t copies = static_cast<std::int32_t>(globals.apiCopiesPerRecord);
  PMString copiesField;
  if (prefs.u8_26136) {
    // Both would decide the number of copies, so a document with a copies control frame cannot be
    // combined with duplication.
    if (globals.copiesControlFrameFlag) {
      VORAErrorAlertKey(kDuplicationWithControlFrameKey);
      return 0;
    }
    if (DuplicationDialogMode(mode) && !RunRecordDuplicationDialogStandIn(&copies, &copiesField))
      return 0;
    if (!DuplicateRecords(mode, definition, source, copies, copiesField)) return 0;
  }
  // Comes after the duplication, which may have left its copies to this step by setting
  // duplicateFromControlFrame.
  if (mode == kRunModeDriverOutput &&
      !CollectGroupCopies(definition, source, copiesFrame, copies, copiesField))
    return 0;
  if (prefs.u16_26132) {
    LabelSortSettings settings{};
    // The settings lie as raw bytes inside the preferences block. Copying them out gives an
    // aligned structure that the dialog can change without touching the block.
    std::memcpy(&settings, PrefsBlockBytes() + 26116, sizeof settings);
    if (!RunLabelSortDialogStandIn(&settings)) return 0;
    VORASortRecordsForLabels(&settings);
  }
  EnterSetup();
  return 0;
}

// Counts on the caller for the requested range, the output document, the copies settings and the
// clearing of old results, as none of these is set here.
std::int32_t VORAStartBuildDocument() {
  EngineGlobals& globals = Globals();
  RunState& run = GetRunState();
  run.headerOffset = Prefs().recordBaseOne ? 1 : 0;
  RecordDefinition* definition = nullptr;
  if (FindRecordDefinition(GetCurrentDbDefName(), &definition, 0) != 0 || !definition)
    return kApiNoDefinition;
  run.recordDefinition = definition;
  OpenSourceRecord* source = nullptr;
  std::int16_t sourceKind = 0;
  std::uint16_t encoding = 0;
  if (OpenDataSource(definition, 1, 1, 0, &source, &sourceKind, &encoding, run.sourceText, 0) !=
          0 ||
      !source)
    return kApiNoSource;
  run.dataSource = source;
  run.sourceKind = static_cast<std::uint16_t>(sourceKind);
  run.dataEncoding = encoding;
  if (VORASyncDDFWithDataSource(GetCurrentDbDefName(), source, &run.recordDefinition, 0) != 0)
    return kApiSyncFailed;
  definition = run.recordDefinition;
  std::uint32_t toProcess = 0;
  std::uint32_t total = 0;
  if (CountRecordsToProcess(source, static_cast<std::uint32_t>(run.headerOffset), &toProcess,
                            &total, 0) != 0)
    return kApiCountFailed;
  run.recordCount = static_cast<std::int32_t>(total);

  // From here on the first failure stays in result, since each later step runs only while it is 0.
  std::int32_t result = SettleRange() ? 0 : kApiRangeStartPastData;
  if (result == 0 && !LoadTranslationTables(definition)) result = kApiTranslationFailed;
  const std::int32_t mode = RunMode();
  // The field name is length-prefixed: a first byte of 5 means that the next five bytes are the
  // text.
  PMString copiesField(std::string_view(reinterpret_cast<const char*>(globals.apiCopiesField + 1),
                                        globals.apiCopiesField[0]));
  const auto copies = static_cast<std::int32_t>(globals.apiCopiesPerRecord);
  if (result == 0 && Prefs().u8_26136 && DuplicationDialogMode(mode) &&
      !DuplicateRecords(mode, definition, source, copies, copiesField))
    result = kApiDuplicationFailed;
  // The frame comes from the engine API's globals and not from a check of the document; it is read
  // only when copiesControlFrameFlag is set and the duplication has not claimed the copies.
  if (result == 0 && mode == kRunModeDriverOutput &&
      !CollectGroupCopies(definition, source, globals.apiCopiesControlFrame, copies, copiesField))
    result = kApiCopiesFailed;
  if (result == 0 && Prefs().u16_26132) {
    // Here the sort settings come from the output document, not from the preferences as in
    // VORABeginRun. They are fetched as bytes and then copied into the structure.
    alignas(LabelSortSettings) unsigned char stored[kLabelSortSettingsSize] = {};
    if (GetDocumentLabelSortSettings(run.outputDocument, stored) != 0) {
      result = kApiLabelSortFailed;
    } else {
      LabelSortSettings settings{};
      std::memcpy(&settings, stored, sizeof settings);
      VORASortRecordsForLabels(&settings);
    }
  }
  return result;
}
