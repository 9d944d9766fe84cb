/*
 * Pulls record data into open documents, in steps taken by repeated calls. A request for a
 * document pass sets switches in the engine globals; a later VORARunDocumentPass call takes the
 * pending mark, opens the report file and either finishes one document at once or starts a batch,
 * whose further steps come through the same call. Both routes meet in VORAProcessDocument, which
 * finds the definition, runs the pull passes inside one command sequence and decides on the report
 * line. State between calls lives in the globals, so the end of a pass must clear docPassRunning
 * or no new pass could start.
 */
#include "run/document_pass.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "core/doc_watch.h"
#include "core/engine_globals.h"
#include "core/engine_services.h"
#include "core/geometry.h"
#include "core/messages.h"
#include "core/plugin_ids.h"
#include "core/prefs_block.h"
#include "core/prefs_file.h"
#include "core/record_fetch.h"
#include "core/slug_store.h"
#include "core/text_conversion.h"
#include "data/data_source.h"
#include "data/ddf_model.h"
#include "data/index_file.h"
#include "dialogs/lorrin_dialog_contexts.h"
#include "dialogs/pass_dialogs_standin.h"
#include "host/base/file_utils.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/ui/sdk_layout_helper.h"
#include "links/rules_client.h"
#include "platform/text.h"
#include "reports/merge_report_standin.h"
#include "run/record_passes.h"
#include "run/run_lists.h"
#include "run/run_request.h"
#include "run/run_state.h"
#include "run/session_scripts.h"
#include "ui/page_names.h"
#include "ui/selectable_dialog_standin.h"
#include "ui/widget_ops.h"
#include "walk/chart_tag_callbacks.h"
#include "walk/document_walker.h"
#include "walk/first_on_tracker.h"
#include "walk/frame_callback_base.h"
#include "walk/pull_frame_callback.h"
#include "walk/pull_front.h"
#include "walk/pull_story_callback.h"

namespace {

// The walker's item mode of every document and master page.
constexpr std::uint32_t kAllPages = 2;
constexpr std::uint16_t kChartReportKind = 3;

DocPassPullFn& FramesPassOverride() {
  static DocPassPullFn fn;
  return fn;
}
DocPassPullFn& TextPassOverride() {
  static DocPassPullFn fn;
  return fn;
}

// The occurrence tracker that the pass made for the document it works on.
std::unique_ptr<FirstOnLinkTracker>& PassTracker() {
  static std::unique_ptr<FirstOnLinkTracker> tracker;
  return tracker;
}

// The global is cleared before the tracker is destroyed, so that it does not point at a dead
// object. A tracker that is not the pass's own is left in place. A second call finds no tracker
// and returns.
void DropPassTracker() {
  if (!PassTracker()) return;
  if (Globals().firstOnLinkTracker == PassTracker().get()) Globals().firstOnLinkTracker = nullptr;
  PassTracker().reset();
}

bool InBatch() {
  return Globals().batchRequested != 0;
}

// The item mode of a pass's walks: in a batch, the master pages too when the preferences ask;
// outside one only the master pages while the front layout shows one, else as in a batch
// (the pull passes) or the document pages alone (the Lorrin sort).
std::uint32_t PassItemMode(IDocument* document, bool documentPagesOutsideBatch) {
  // With DocPassIncludeMasters set this is 2. Outside a batch, with a document page in front, the
  // pull passes then get 2 and the Lorrin sort gets 0; with a master page in front both get 1.
  const std::uint32_t batchMode = Prefs().DocPassIncludeMasters ? kAllPages : 0;
  if (InBatch()) return batchMode;
  std::int16_t onMaster = 0;
  IsFrontPageMaster(document, &onMaster);
  if (onMaster) return 1;
  return documentPagesOutsideBatch ? 0 : batchMode;
}

std::int32_t WalkPass(IDocument* document, IFrameCallback* frames, IStoryCallback* stories,
                      std::uint32_t itemMode, std::uint32_t* frameCount, std::uint32_t* charCount,
                      std::int16_t* abortFlag) {
  const EngineGlobals& g = Globals();
  return WalkDocument(document, frames, stories, g.walkFirstPage, g.walkLastPage, itemMode,
                      Prefs().SkipHiddenLayers, Prefs().runVariantFlag, frameCount, charCount,
                      abortFlag, 0);
}

// With progress shown, the counting walk that gives a pass its totals; its result.
std::int32_t CountForProgress(IDocument* document, std::uint32_t itemMode, std::uint32_t* frames,
                              std::uint32_t* chars, std::int16_t* abortFlag) {
  if (!ShowPassProgress()) return 0;
  return WalkPass(document, nullptr, nullptr, itemMode, frames, chars, abortFlag);
}

// Copies a callback's source status and message out; the callback's construction status.
template <class Callback>
std::int32_t TakeErrorInfo(const Callback& callback, std::uint16_t* errorCode,
                           StringPtr errorText) {
  callback.GetErrorInfo(errorCode, errorText);
  return callback.GetStatus();
}

// A pull pass of the document pass: the frames that hold no text, or (text) the text frames
// and then the stories. Each callback's source status and message are copied out once it
// stands (the frame callback's last); a construction status that is not 0 is the answer.
std::int32_t DocPullPass(bool text, IDocument* document, std::uint16_t* errorCode,
                         StringPtr errorText, std::int16_t* abortFlag) {
  const std::uint32_t itemMode = PassItemMode(document, false);
  std::uint32_t frames = 0;
  std::uint32_t chars = 0;
  if (const std::int32_t r =
          CountForProgress(document, text ? kAllPages : itemMode, &frames, &chars, abortFlag)) {
    return r;
  }
  EngineGlobals& g = Globals();
  std::uint16_t pulled = 0;
  // Optional, so that the frames pass builds no story callback and hands the walker null. It lives
  // in this function, like the frame callback and the count they share, until the walk has
  // returned.
  std::optional<VORAPullStoryCallback> stories;
  if (text) {
    stories.emplace(ShowPassProgress(), chars, PMString(kProcessingTextMessageKey), &pulled,
                    &g.promptMissingPictures, &g.promptUnreadableTextFiles, nullptr, nullptr, 0,
                    nullptr, 0);
    if (const std::int32_t status = TakeErrorInfo(*stories, errorCode, errorText)) return status;
  }
  VORAPullFrameCallback framesCallback(
      ShowPassProgress(), static_cast<std::int32_t>(frames), PMString(kProcessingFramesMessageKey),
      text ? kFrameKindTextFrames : kFrameKindOtherFrames, &pulled, &g.promptMissingPictures,
      &g.promptUnreadableTextFiles, nullptr, nullptr, 0, nullptr, 0);
  if (const std::int32_t status = TakeErrorInfo(framesCallback, errorCode, errorText))
    return status;
  return WalkPass(document, &framesCallback, stories ? &*stories : nullptr, itemMode, nullptr,
                  nullptr, abortFlag);
}

void ToPString(const PMString& text, StringPtr out) {
  PMStringToPString(text, out, 256);
}

// The name of the document as the report and the Lorrin features see it.
void DocumentName(IDocument* document, StringPtr name) {
  name[0] = 0;
  if (document) ToPString(document->GetName(), name);
}

// The open document the reference names; null when the reference lacks its database or
// UID, or when its document has closed since.
IDocument* OpenDocumentOf(const UIDRef& ref) {
  IDocumentList* documents = GetDocumentList();
  if (!documents || !ref.GetDataBase() || ref.GetUID() == kInvalidUID) return nullptr;
  // The database pointer is compared, not followed, so a reference whose document has closed just
  // finds no match. The UID is checked for validity above but takes no part in the match.
  for (std::int32_t i = 0; i < documents->GetDocCount(); ++i) {
    IDocument* open = documents->GetNthDoc(i);
    if (open && open->GetDocumentDataBase() == ref.GetDataBase()) return open;
  }
  return nullptr;
}

// Clearing docPassRunning lets VORARunDocumentPass take the next pending pass; clearing
// batchRequested makes InBatch answer false from here on.
void ClearPassSwitches() {
  EngineGlobals& g = Globals();
  Prefs().docPassBatchMode = 0;
  g.batchRequested = 0;
  g.reportModeSwitch = 0;
  g.pullDataSwitch = 0;
  g.docPassRunning = 0;
}

// What every end of a pass does once its documents are done: the sources and the report
// file closed, the pulls' value problems shown once, the switches cleared.
std::int16_t FinishPass(std::int16_t result, std::int16_t valueAlert) {
  EngineGlobals& g = Globals();
  result = CloseAllDataSources(result);
  CloseReportFile();
  if (g.deferredValueAlert) {
    VORAErrorAlert(nullptr, valueAlert);
    g.deferredValueAlert = 0;
  }
  ClearPassSwitches();
  g.promptMissingPictures = 1;
  g.promptUnreadableTextFiles = 1;
  GetRunState().percentDone = 100;
  return result;
}

InterfacePtr<IQVLBatchProcessor> BatchProcessor() {
  return InterfacePtr<IQVLBatchProcessor>(GetExecutionContextSession(), IID_IQVLBATCHPROCESSOR);
}

// A batch that has ended, or that has no batch processor to run it. What the batch's work
// left in the error word stays for the idle task to report.
std::int16_t EndBatch() {
  return FinishPass(Globals().errorWord, kBatchValueAlert);
}

std::int16_t StartBatch() {
  InterfacePtr<IQVLBatchProcessor> processor = BatchProcessor();
  // A processor that has the plug-in not as its owner would neither take the callback nor
  // run the batch.
  if (!processor || processor->IsBatch(kVORAPluginID) == 0) return EndBatch();
  processor->Start(kVORAPluginID, Prefs().BatchOpenOption == 0 ? 1 : 0, 1,
                   new VORAProcessDocCallback);
  return 0;
}

std::int16_t StepBatch() {
  InterfacePtr<IQVLBatchProcessor> processor = BatchProcessor();
  if (!processor) return EndBatch();
  // Starts at 0, so a Step that does not report the batch as running leads on to Finish and the
  // closing work. While the batch runs, the error word is the answer of each step.
  std::uint16_t running = 0;
  processor->Step(kVORAPluginID, &running);
  if (running) return Globals().errorWord;
  std::uint16_t cancelled = 0;
  processor->Finish(PluginID(0), 1, &cancelled);
  return EndBatch();
}

std::int16_t RunSingleDocument() {
  EngineGlobals& g = Globals();
  // A reference into the globals, so the document must be looked up before docPassDocument is
  // reset below. A request naming a document that has since closed gives null; the front document
  // is taken only when neither a database nor a valid UID was given.
  const UIDRef& asked = g.docPassDocument;
  IDocument* document = asked.GetDataBase() || asked.GetUID() != kInvalidUID
                            ? OpenDocumentOf(asked)
                            : VORAGetFrontDocument();
  Str255 name;
  DocumentName(document, name);
  std::int16_t result = SelectReportDdf(name, 0);
  if (result == 0) {
    std::uint16_t cancel = 0;
    std::uint16_t ok = 0;
    result = VORAProcessDocument(document, name, 1, &cancel, &ok, 0);
    ClearReportLinkList();
  }
  result = FinishPass(result, kDocPassValueAlert);
  g.unattendedRun = 0;
  g.docPassDocument = UIDRef();
  GetRunState().passCount = 0;
  return result;
}

// A document's line of the merge report.
struct ReportLine {
  // Stays -1 until PullDocument has run to its end, which sets 0. Outside a batch
  // VORAProcessDocument writes no line while this is still -1.
  std::int16_t record = -1;
  std::int16_t code = 0;
  Str255 text = {};
};

// Maps a pass status to a report code. Negative statuses travel as unsigned codes and are cast
// back before they get here: 65532 becomes -4 and gives 125. Status -2 gives 122 when
// BatchSourceOption is 1 and 124 otherwise; -1 gives 123 only with passUseDocumentDef set and
// BatchSourceOption not 1. Values not listed, such as 2 or -5, give 121.
std::int16_t ReportCodeOf(std::int16_t chosen) {
  const PrefsBlock& p = Prefs();
  switch (chosen) {
    case -4:
    case 1:
      return 125;
    case -3:
      return 120;
    case -2:
      return p.BatchSourceOption == 1 ? 122 : 124;
    case -1:
      return p.passUseDocumentDef && p.BatchSourceOption != 1 ? 123 : 122;
    case 0:
      return 0;
    default:
      return 121;
  }
}

// Pulls the document's links in one undo step: the page rules, then one cycle of the pull
// passes, and a second one when a pull asked for it. The report line gets the worse code of
// the two passes. False when no command sequence could be begun.
bool PullDocument(IDocument* document, OpenSourceRecord* source, std::int16_t* stop,
                  ReportLine& line, std::uint16_t* ok) {
  EngineGlobals& g = Globals();
  // Once the sequence has begun, control must reach EndCmdSequence, so a stop from the page rules
  // skips the pulls but does not return.
  ICommandSequence* sequence = BeginNamedCmdSequence(kPriceDocumentSequenceKey);
  if (!sequence) {
    VORAErrorAlertKey(kMergeSequenceFailedKey);
    return false;
  }
  if (g.pullDataSwitch && Prefs().RulesEnabled) {
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    // A document pass is never a preflight pass: its page rules run.
    if (RunPageRules(document, 1, spreads ? spreads->GetSpreadCount() : 0,
                     static_cast<std::int32_t>(g.walkFirstPage),
                     static_cast<std::int32_t>(g.walkLastPage), g.pullKind, source,
                     0) == kPageRulesStop) {
      *stop |= 1;
    }
  }
  std::uint16_t codes[2] = {0, 0};  // the text pass's, the frames pass's
  if (*stop == 0) {
    for (int cycle = 1; cycle <= 2; ++cycle) {
      // Cleared before each cycle, so that only a wish raised during that cycle counts. One raised
      // in the second cycle is not followed, which bounds the work at two cycles.
      g.anotherCycleWanted = 0;
      g.secondCycleFlag = cycle == 2 ? 1 : 0;
      VORARunPassesInOrder(
          static_cast<std::uint32_t>(Prefs().linkReportScope), stop,
          [&] { return VORADocPassFramesPass(document, &codes[1], g.passTexts[1], stop); },
          [&] { return VORADocPassTextAndFramesPass(document, &codes[0], g.passTexts[0], stop); });
      if (g.anotherCycleWanted == 0) break;
    }
    g.secondCycleFlag = 0;
  }
  EndCmdSequence(sequence);

  const PassOutcome chosen = VORAWorsePassCode(static_cast<std::int16_t>(codes[0]), g.passTexts[0],
                                               static_cast<std::int16_t>(codes[1]), g.passTexts[1]);
  line.code = ReportCodeOf(chosen.code);
  PStrCopy(line.text, chosen.text);
  // Status 1 sets ok although its line reports 125. A negative status withholds ok, and with it
  // the saved copy in a batch.
  if (chosen.code >= 0 && ok) *ok = 1;
  VORAEndDocumentPass(document);
  InvokeHostUtility118846(nullptr);
  line.record = 0;
  return true;
}

}  // namespace

void SetDocPassPullPassesForTesting(DocPassPullFn framesPass, DocPassPullFn textPass) {
  FramesPassOverride() = std::move(framesPass);
  TextPassOverride() = std::move(textPass);
}

std::int16_t VORARequestDocumentPass(std::int16_t err, std::int16_t passKind) {
  if (err != 0) return err;
  EngineGlobals& g = Globals();
  RunState& run = GetRunState();
  SavePrefsFile();
  g.pullKind = 1;
  ClearRunCountersAndLists();
  run.doneSteps = run.totalSteps = 0;
  VORAClearDocumentFontList();

  if (passKind == kDocPassAskSettings && Prefs().AskDocPassSettings) {
    // Preset to cancelled, so a dialog that goes away without clearing it ends the request here
    // with nothing marked pending.
    SelectableDialogCancelled = 1;
    const std::int32_t opened = OpenSelectableDialog(
        ClassID{kDocPassSettingsCreator}, WidgetID{kDocPassSettingsSwitcher},
        ServiceID{kDocPassSettingsService}, WidgetID{kDocPassSettingsFirstPanel}, 1);
    if (opened == 0 || SelectableDialogCancelled != 0) return 0;
    passKind = static_cast<std::int16_t>(Prefs().DocPassKind);
  } else {
    // Without the dialog, a request to ask becomes a plain document pass and the page limits go
    // back to 0. After the dialog the limits are left as they stand.
    if (passKind == kDocPassAskSettings) passKind = kDocPassDocument;
    g.walkFirstPage = g.walkLastPage = 0;
  }

  switch (passKind) {
    case kDocPassDocument:
      g.docPassPending = 1;
      g.batchRequested = 0;
      Prefs().docPassBatchMode = 0;
      g.reportModeSwitch = 0;
      g.pullDataSwitch = 1;
      break;
    case kDocPassReportDialog:
      RunReportDialog();
      break;
    case kDocPassBatchDialog:
      RunBatchProcessDialog();
      break;
    case kDocPassVarLinkReport:
      ShowVarLinkReport();
      break;
    default:
      break;
  }
  return 0;
}

std::int16_t VORARunDocumentPass(std::int16_t err) {
  if (err != 0) return err;
  EngineGlobals& g = Globals();
  RunState& run = GetRunState();
  // Tested before the pending mark, so no second pass starts while one is running. In a batch the
  // call moves the batch on; outside one, a call that arrives during the work returns 0.
  if (g.docPassRunning) return InBatch() ? StepBatch() : 0;
  if (!g.docPassPending) return 0;
  // Taken off before the report file is opened, so a cancelled or failed opening is not tried
  // again on the next call.
  g.docPassPending = 0;
  g.docPassRunning = 1;
  run.percentDone = 0;
  VORARunPrescripts();
  std::uint8_t cancelled = 0;
  const std::int16_t opened = OpenMergeReportFile(&cancelled);
  if (opened != 0 || cancelled != 0) {
    VORAResetLorrinValues();
    ClearPassSwitches();
    run.passCount = 0;
    return opened;
  }
  return InBatch() ? StartBatch() : RunSingleDocument();
}

std::int16_t VORAProcessDocument(IDocument* document, ConstStr255Param documentName,
                                 std::uint16_t lastItem, std::uint16_t* cancelFlag,
                                 std::uint16_t* ok, std::int16_t err) {
  if (err != 0) return err;
  EngineGlobals& g = Globals();
  const PrefsBlock& prefs = Prefs();
  const bool batch = InBatch();
  if (ok) *ok = 0;
  g.passTexts[0][0] = g.passTexts[1][0] = 0;
  g.runActive = 1;

  ReportLine line;
  std::int16_t stop = 0;
  bool reachedReport = true;  // false for the ways out that write no line
  // Declared outside the lambda because the globals point at these lists until they are set to
  // null near the end. Inside it, the lists would be destroyed while the globals still held them.
  std::unique_ptr<UIDList> placedGroups;
  std::unique_ptr<UIDList> clones;
  // A lambda called on the spot: an early return leaves only the lambda, so the report decision
  // and the cleanup below it run for each outcome.
  [&] {
    if (!document) {
      line.code = cancelFlag && *cancelFlag ? kDocPassCancelledDocument : kDocPassNoDocument;
      return;
    }
    IDataBase* database = document->GetDocumentDataBase();
    placedGroups = std::make_unique<UIDList>(database);
    clones = std::make_unique<UIDList>(database);
    g.runPlacedGroupsList = placedGroups.get();
    g.runCloneList = clones.get();

    RecordDefinition* definition = nullptr;
    Str255 definitionName;
    PStrCopy(definitionName, GetActiveDbDefName());
    // Overwrites whatever the error word held. An error here also keeps the report line from being
    // written, while a null definition without an error gives a batch a line with code 109.
    g.errorWord = FindRecordDefinition(definitionName, &definition, 0);
    if (g.errorWord != 0 || !definition) {
      if (batch && prefs.BatchSourceValue != 0)
        VORAErrorAlertArgs(nullptr, kDocPassDefinitionAlert, definitionName, nullptr, nullptr);
      line.code = kDocPassNoDefinition;
      pull_text::SetPStr(line.text, "\"" + pull_text::PText(definitionName) + "\".", 255);
      return;
    }

    VORALorrinSortPass(document, documentName, g.reportModeSwitch, g.batchRequested, &stop);
    PassTracker() = std::make_unique<FirstOnLinkTracker>(::GetUIDRef(document));
    g.firstOnLinkTracker = PassTracker().get();
    if (stop != 0) {
      if (ok) *ok = 1;
      return;
    }

    OpenSourceRecord* source = nullptr;
    // In report mode without pulled data, a source is opened only for the exception list. When
    // none is opened, source goes to PullDocument as null, and the page rules are passed over
    // there because they need pullDataSwitch.
    if (g.pullDataSwitch || (g.reportModeSwitch && prefs.ExceptionListOption)) {
      std::int16_t state = 0;
      g.errorWord = VORAOpenPullSource(&definition, &source, &state, nullptr, nullptr, g.errorWord);
      if (!source || g.errorWord != 0) {
        reachedReport = false;
        return;
      }
    }
    if (!PullDocument(document, source, &stop, line, ok)) reachedReport = false;
  }();

  std::int16_t result = 0;
  // With one joint report, a document before the last writes a line only if it has a code: 0 is
  // left out, 121 is written, and the exception list is not. For the last item this is false, so a
  // line with code 0 can be written too, followed by the exception list.
  const bool oneReport = batch && prefs.BatchOneReport && !lastItem;
  const bool write = reachedReport && g.errorWord == 0 && (line.record != -1 || batch) &&
                     stop == 0 && !(oneReport && line.code == 0);
  if (write) {
    result = WriteMergeReport(line.record, line.code != 0 ? line.code : g.errorWord, line.text,
                              GetActiveDbDefName(), documentName);
    if (!oneReport) result = WriteExceptionList(result);
  }

  g.runActive = 0;
  g.runPlacedGroupsList = nullptr;
  g.runCloneList = nullptr;
  // Needed for outcomes that left before VORAEndDocumentPass, such as a stop or a source that did
  // not open; after it there is no tracker left to drop.
  DropPassTracker();
  return g.errorWord != 0 ? g.errorWord : result;
}

std::int32_t VORADocPassFramesPass(IDocument* document, std::uint16_t* errorCode,
                                   StringPtr errorText, std::int16_t* abortFlag) {
  if (FramesPassOverride()) return FramesPassOverride()(document, errorCode, errorText, abortFlag);
  return DocPullPass(false, document, errorCode, errorText, abortFlag);
}

std::int32_t VORADocPassTextAndFramesPass(IDocument* document, std::uint16_t* errorCode,
                                          StringPtr errorText, std::int16_t* abortFlag) {
  if (TextPassOverride()) return TextPassOverride()(document, errorCode, errorText, abortFlag);
  return DocPullPass(true, document, errorCode, errorText, abortFlag);
}

std::int32_t VORAEndDocumentPass(IDocument* document) {
  DropPassTracker();
  Globals().firstOnLinkTracker = nullptr;
  VORAResetLorrinValues();
  if (document) VORACollectDocumentFonts(::GetUIDRef(document));
  return 0;
}

std::uint32_t VORAProcessDocCallback::ProcessBatchItem(IDFile file, UIDRef document,
                                                       std::uint16_t isLast,
                                                       std::uint16_t* cancel) {
  Str255 name;
  ToPString(FileUtils::GetFileName(file), name);
  // A reference without a database or valid UID gives a null document, which VORAProcessDocument
  // still takes: its line code is then 307 when *cancel is set, else 94.
  InterfacePtr<IDocument> opened = document.GetDataBase() && document.GetUID() != kInvalidUID
                                       ? InstantiateUID<IDocument>(document)
                                       : InterfacePtr<IDocument>();
  if (const std::int16_t err = SelectReportDdf(name, Globals().errorWord)) {
    return static_cast<std::uint32_t>(err);
  }
  std::uint16_t ok = 0;
  const std::int16_t result = VORAProcessDocument(opened.get(), name, isLast, cancel, &ok, 0);
  const PrefsBlock& prefs = Prefs();
  // With one joint report the link list is kept from item to item and emptied after the last;
  // otherwise it is emptied after each document.
  if (!(prefs.BatchOneReport && !isLast)) ClearReportLinkList();
  // The test of ok is needed as well as the result, because the result can be 0 for a document
  // whose pulls ended with a negative status.
  if (result == 0 && prefs.BatchSaveCopies && ok && opened) {
    const std::string copy = VORABatchCopyPath(file.GetUtf8Path(), prefs.BatchCopySuffix);
    SDKLayoutHelper helper;
    if (const ErrorCode saved = helper.SaveDocumentAs(document, IDFile::FromUtf8(copy));
        saved != kSuccess) {
      // Kept in the error word so that EndBatch can hand it on. The save's own code goes back to
      // the batch processor, together with the cancel flag.
      Globals().errorWord = kBatchCopySaveFailed;
      if (cancel) *cancel = 1;
      return static_cast<std::uint32_t>(saved);
    }
  }
  return static_cast<std::uint32_t>(result);
}

std::string VORABatchCopyPath(const std::string& documentPath, ConstStr255Param suffix) {
  const std::size_t suffixLength = std::min<std::size_t>(suffix[0], sizeof(Str255) - 1);
  std::string added;
  WideToUtf8(added, platform::Cp1252ToUtf16(
                        std::string_view(reinterpret_cast<const char*>(suffix + 1), suffixLength)));
  // The dot is looked for in the file name alone, so one in a folder name is not taken for the
  // start of an extension: "jobs.old/list" with the suffix "_x" gives "jobs.old/list_x". Character
  // replacement is held to the name too, which keeps the folder's separators.
  const std::size_t separator = documentPath.find_last_of("\\/");
  const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  std::string name = documentPath.substr(nameStart);
  const std::size_t dot = name.rfind('.');
  name.insert(dot == std::string::npos ? name.size() : dot, added);
  ReplaceFileNameCharacters(name);
  return documentPath.substr(0, nameStart) + name;
}

// Works through three states. Up to the first p, in either case, characters other than spaces form
// the prefix; then everything is passed over up to a g; after that the page numbers are collected,
// with leading zeros dropped. A hyphen or full stop ends the parse in any state. "A1 pg
// 10_020.indd" gives "A1" and "10,20": the zero in 10 stays because it follows a digit.
void VORAParseLorrinDocumentName(ConstStr255Param documentName, StringPtr prefix,
                                 StringPtr pageNumbers) {
  std::string chart;
  std::string pages;
  int state = 0;
  for (const char c : pull_text::PText(documentName)) {
    if (c == '-' || c == '.') break;
    const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (state == 0) {
      if (lower == 'p') {
        state = 1;
      } else if (c != ' ') {
        chart += c;
      }
    } else if (state == 1) {
      if (lower == 'g') state = 2;
    } else if (c == '_') {
      pages += ',';
    } else if (c == ' ') {
      continue;
    } else if (c != '0' || (!pages.empty() && pages.back() != ',')) {
      pages += c;
    }
  }
  pull_text::SetPStr(prefix, chart, 255);
  pull_text::SetPStr(pageNumbers, pages, 255);
}

std::int16_t VORALorrinChartSetup(IDocument* document, ConstStr255Param documentName,
                                  std::uint8_t /*reportMode*/, std::uint8_t batch,
                                  std::int16_t* abortFlag) {
  EngineGlobals& g = Globals();
  // When both values are already held the setup counts as done, and neither the name is read nor
  // the user asked again.
  if (g.lorrinChartPrefix[0] != 0 && g.lorrinPageNumbers[0] != 0) return 1;
  std::int16_t localAbort = 0;
  std::int16_t* abort = abortFlag ? abortFlag : &localAbort;
  LorrinSetupContext& setup = lorrinSetupContext;
  VORAParseLorrinDocumentName(documentName, setup.effortCode, setup.pageList);
  if (batch) return 1;

  // A dialog that cannot be opened counts as cancelled.
  const auto open = [abort](DialogViewId view, std::int16_t*& cancelled) {
    // The dialog's context holds this pointer only while the dialog is open. It may point at
    // localAbort, which ends with this function, so it is taken back before returning. A flag that
    // was already set counts as a cancel too.
    cancelled = abort;
    if (OpenDialogById(view, 1, 0, -1, -1, 0) == 0) *abort = 1;
    cancelled = nullptr;
    return *abort == 0;
  };
  if (!open(kVORALorrinSetupDialogViewId, setup.cancelled)) return 0;

  std::string documentPages;
  for (std::int32_t i = 0; i < std::max(GetPageCount(document), 0); ++i) {
    Str255 page;
    ToPString(GetPageName(document, i), page);
    if (i > 0) documentPages += ',';
    documentPages += pull_text::PText(page);
  }
  Str255 joined;
  pull_text::SetPStr(joined, documentPages, 255);
  // The lists are compared as text: "1,2" from the name matches pages named 1 and 2, but not pages
  // named 01 and 02. A mismatch opens the second dialog, and the page numbers then come from
  // chosenPages.
  if (pull_text::PText(joined) == pull_text::PText(setup.pageList)) {
    PStrCopy(g.lorrinChartPrefix, setup.effortCode);
    PStrCopy(g.lorrinPageNumbers, setup.pageList);
    return 1;
  }
  LorrinPgNumWarnContext& warn = lorrinPgNumWarnContext;
  PStrCopy(warn.pagesFromName, setup.pageList);
  PStrCopy(warn.pagesOfDocument, joined);
  warn.chosenPages[0] = 0;
  if (!open(kVORALorrinPgNumWarnDialogViewId, warn.cancelled)) return 0;
  PStrCopy(g.lorrinChartPrefix, setup.effortCode);
  PStrCopy(g.lorrinPageNumbers, warn.chosenPages);
  return 1;
}

std::int16_t VORALorrinSortPass(IDocument* document, ConstStr255Param documentName,
                                std::uint8_t reportMode, std::uint8_t batch,
                                std::int16_t* abortFlag) {
  const PrefsBlock& p = Prefs();
  if (!reportMode || p.MergeReportKind != kChartReportKind ||
      (p.reportModulePresentA == 0 && p.reportModulePresentB == 0)) {
    return 1;
  }
  // The setup runs first, even when the list already has items. Its cancel reaches the caller
  // through *abortFlag, since the answer here is 1 either way. A list that has items is not built
  // a second time.
  if (VORALorrinChartSetup(document, documentName, reportMode, batch, abortFlag) != 1 ||
      !LorrinSortItemList.empty()) {
    return 1;
  }
  const std::uint32_t itemMode = PassItemMode(document, true);
  std::uint32_t frames = 0;
  std::uint32_t chars = 0;
  if (CountForProgress(document, itemMode, &frames, &chars, abortFlag) != 0) return 1;
  VORALorrinSortFrameCallback callback(ShowPassProgress(), frames,
                                       PMString(kLorrinFramesMessageKey));
  callback.SetDataKey(kSlugTagChartTag);
  WalkPass(document, &callback, nullptr, itemMode, nullptr, nullptr, abortFlag);
  return 1;
}

std::int32_t VORAPageNumberTableInsert(std::int32_t pageNumber) {
  RunState& run = GetRunState();
  const auto number = static_cast<std::uint32_t>(pageNumber);
  if (number == 0) return 0;
  std::uint32_t* table = run.pageNumbers;
  std::int32_t used = 0;
  while (used < kPageNumberTableSize && table[used] != 0) ++used;
  std::uint32_t* const end = table + used;
  // Finds the first entry not below the number. With 2, 5, 9 in the table and 7 to insert, this is
  // the 9: it moves to index 3, 7 takes index 2, and the answer is 1.
  std::uint32_t* const at = std::lower_bound(table, end, number);
  if (at != end && *at == number) return 0;
  if (used == kPageNumberTableSize) return 0;
  // Copies from the back because the two ranges overlap. There is room for the extra entry, since
  // a full table has already returned.
  std::copy_backward(at, end, end + 1);
  *at = number;
  ++run.pageNumberCount;
  return 1;
}
