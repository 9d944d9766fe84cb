/*
 * Builds callback pairs for the document walker and runs one walk per pass, then moves a run
 * forward step by step. A pass that shows progress first walks without callbacks to get its
 * totals, then builds its callbacks and walks again with them. The walked page range and the
 * prompt settings come from the engine globals, the record source and counters from the run state,
 * so both must be set before a pass starts. VORAApplyRecordPasses ties this together: it sets the
 * range, applies the page rules, runs the pull passes, cleans up and then advances the counters.
 */
#include "run/record_passes.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/engine_globals.h"
#include "core/engine_services.h"
#include "core/item_page_info.h"
#include "core/layout_helper.h"
#include "core/name_fold.h"
#include "core/prefs_block.h"
#include "core/rule_actions.h"
#include "core/slug_store.h"
#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/layout_utils.h"
#include "host/doc/masters.h"
#include "host/doc/page_items.h"
#include "host/doc/spread_commands.h"
#include "host/object/utils.h"
#include "links/action_frames.h"
#include "links/rules_client.h"
#include "reports/preflight_data.h"
#include "run/run_lists.h"
#include "run/run_queries.h"
#include "run/run_state.h"
#include "run/standin_report_callbacks.h"
#include "walk/document_walker.h"
#include "walk/frame_callback_base.h"
#include "walk/group_picture_callback.h"
#include "walk/proof_callbacks.h"
#include "walk/pull_frame_callback.h"
#include "walk/pull_story_callback.h"
#include "walk/query_callbacks.h"
#include "walk/smart_tags_callback.h"
#include "walk/tag_display_callbacks.h"

namespace {

// In this range mode a page holds several records, so page and step counts go through
// recordsPerPage.
constexpr std::int32_t kRangeModeDirect = 1;
// The walker's item mode of the proof, report and optimize passes: document and master pages.
constexpr std::uint32_t kAllPages = 2;

// Function-local storage that starts out empty. An empty std::function tests false, and that is
// what makes VORAPullFramesPass fall through to the real pass.
RecordPassFn& FramesPassOverride() {
  static RecordPassFn fn;
  return fn;
}
RecordPassFn& TextPassOverride() {
  static RecordPassFn fn;
  return fn;
}

// The walk options every pass hands to the walker.
struct PassWalk {
  // A plain pointer that holds no reference; the caller keeps the document alive for as long as
  // the walk runs.
  IPMUnknown* document;
  std::uint32_t itemMode;
  // May be null, as in the optimize pass.
  std::int16_t* abortFlag;
  std::int16_t walkHiddenLayers = 0;

  // The page range and the layer preferences are read when the walk runs, not when PassWalk is
  // built. The counting walk and the working walk therefore cover the same pages only while nobody
  // changes them in between.
  std::int32_t Run(IFrameCallback* frames, IStoryCallback* stories, std::uint32_t* frameCount,
                   std::uint32_t* charCount) const {
    const EngineGlobals& globals = Globals();
    return WalkDocument(document, frames, stories, globals.walkFirstPage, globals.walkLastPage,
                        itemMode, Prefs().SkipHiddenLayers, Prefs().runVariantFlag, frameCount,
                        charCount, abortFlag, walkHiddenLayers);
  }
  // The counting walk of a pass that shows progress; false when it failed.
  bool Count(bool progress, std::uint32_t* frameCount, std::uint32_t* charCount) const {
    *frameCount = 0;
    *charCount = 0;
    // Without progress no walk is made: both totals stay 0 and the answer is true. With progress
    // the walk gets no callbacks and only fills the totals.
    return !progress || Run(nullptr, nullptr, frameCount, charCount) == 0;
  }
};

PMString Key(const char* key) {
  return PMString(key);
}

// The pull passes share their callbacks' run values.
struct PullValues {
  std::uint16_t pulled = 0;
};

// All three conditions must hold: the preference is on, no preflight data is active, and the
// caller allows progress. ShowPassProgress, used by the reading passes, looks at the preference
// alone.
std::uint16_t PullProgress(std::uint8_t progressAllowed) {
  return Prefs().showProgress && !IsPreflightDataActive() && progressAllowed ? 1 : 0;
}

// Hidden layers are walked only when the run has page rules and preflight data is active;
// otherwise the field is 0.
PassWalk PullWalk(IPMUnknown* document, std::int16_t* abortFlag) {
  const RunState& run = GetRunState();
  PassWalk walk{document, VORARunItemScope(), abortFlag};
  walk.walkHiddenLayers = run.pageRuleCount > 0 && IsPreflightDataActive() ? 1 : 0;
  return walk;
}

// Reads into locals first, so either output may be null while the callback still gets valid places
// to write to.
template <class Callback>
void TakeErrorInfo(const Callback& callback, std::uint16_t* errorCode, StringPtr errorText) {
  std::uint16_t status = 0;
  Str255 message = {};
  callback.GetErrorInfo(&status, message);
  if (errorCode != nullptr) *errorCode = status;
  if (errorText != nullptr) PStrCopy(errorText, message);
}

// Sets the caller's flag, not the one in the run state; StopRunLoop sets that one.
void Abort(std::int16_t* abortFlag) {
  if (abortFlag != nullptr) *abortFlag = 1;
}

// The frames pass (frames that hold no text, with progress) or the text-and-frames pass
// (text frames, then the stories with progress), on the run's definition and source.
void PullPass(bool text, IPMUnknown* document, std::uint16_t* errorCode, StringPtr errorText,
              std::uint8_t progressAllowed, std::int16_t* abortFlag) {
  RunState& run = GetRunState();
  EngineGlobals& globals = Globals();
  const PassWalk walk = PullWalk(document, abortFlag);
  const std::uint16_t progress = PullProgress(progressAllowed);
  std::uint32_t frames = 0;
  std::uint32_t chars = 0;
  if (!walk.Count(progress != 0, &frames, &chars)) return;
  // One value shared by address between both callbacks. It is declared before them so that it is
  // destroyed after them.
  PullValues values;
  // In the text pass the frame callback gets progress 0, because the story callback reports the
  // progress there.
  VORAPullFrameCallback frameCallback(
      text ? 0 : progress, static_cast<std::int32_t>(frames), Key(kProcessingFramesMessageKey),
      text ? kFrameKindTextFrames : kFrameKindOtherFrames, &values.pulled,
      &globals.promptMissingPictures, &globals.promptUnreadableTextFiles, run.recordDefinition,
      run.dataSource, run.sourceKind, run.sourceText, run.dataEncoding);
  if (frameCallback.GetStatus() != 0) return Abort(abortFlag);
  // Stays empty in the frames pass, and the walker then gets a null story callback. In the text
  // pass the object lives in this scope until the walk is over.
  std::optional<VORAPullStoryCallback> storyCallback;
  if (text) {
    storyCallback.emplace(progress, chars, Key(kProcessingTextMessageKey), &values.pulled,
                          &globals.promptMissingPictures, &globals.promptUnreadableTextFiles,
                          run.recordDefinition, run.dataSource, run.sourceKind, run.sourceText,
                          run.dataEncoding);
    if (storyCallback->GetStatus() != 0) return Abort(abortFlag);
  }
  // The frame callback's status is written first and a story status replaces it only when it is
  // not 0. Frame status 5 with story status 0 leaves 5; with story status 7 the caller sees 7 and
  // the story's message.
  TakeErrorInfo(frameCallback, errorCode, errorText);
  if (storyCallback) {
    std::uint16_t storyStatus = 0;
    Str255 storyMessage = {};
    storyCallback->GetErrorInfo(&storyStatus, storyMessage);
    if (storyStatus != 0) TakeErrorInfo(*storyCallback, errorCode, errorText);
  }
  // The count outputs are null here because the totals were already taken by the counting walk.
  walk.Run(&frameCallback, storyCallback ? &*storyCallback : nullptr, nullptr, nullptr);
}

// A pass of one frame callback and, when given, one story callback, built by the makers
// once the counting walk (with progress) has given their totals.
template <class MakeFrames, class MakeStories>
std::int32_t RunPass(IPMUnknown* document, std::uint32_t itemMode, std::int16_t* abortFlag,
                     bool progress, MakeFrames&& makeFrames, MakeStories&& makeStories) {
  const PassWalk walk{document, itemMode, abortFlag};
  std::uint32_t frames = 0;
  std::uint32_t chars = 0;
  // A failed counting walk answers 1 before any callback is built, so the makers have no side
  // effects in that case.
  if (!walk.Count(progress, &frames, &chars)) return 1;
  auto frameCallback = makeFrames(static_cast<std::int32_t>(frames));
  // A maker may answer null, which means no callback of that kind. A callback that reports a
  // status other than 0 ends the pass before the walk, and that status becomes the result.
  if (frameCallback && frameCallback->GetStatus() != 0) return frameCallback->GetStatus();
  auto storyCallback = makeStories(static_cast<std::int32_t>(chars));
  if (storyCallback && storyCallback->GetStatus() != 0) return storyCallback->GetStatus();
  const std::int32_t result = walk.Run(frameCallback.get(), storyCallback.get(), nullptr, nullptr);
  // The story callback is destroyed before the frame callback, and both are gone before the caller
  // sees the result. Work done in their destructors is thus finished by then.
  storyCallback.reset();
  frameCallback.reset();
  return result;
}

// Stands in for a story maker in passes over frames only; its null answer reaches the walker as no
// story callback.
struct NoStories {
  std::unique_ptr<IStoryCallback> operator()(std::int32_t) const { return nullptr; }
};

// A pass of one frame callback of the kind mode, with the progress flag given; ready runs
// once the callback stands.
template <class Frames>
std::int32_t FramesPass(
    IPMUnknown* document, std::int16_t* abortFlag, std::uint32_t frameMode, std::int16_t progress,
    const std::function<void()>& ready = [] {}) {
  return RunPass(
      document, kAllPages, abortFlag, progress != 0,
      [&](std::int32_t frames) {
        auto callback =
            std::make_unique<Frames>(progress, frames, Key(kProcessingFramesMessageKey), frameMode);
        // Runs only for a callback that was built properly, so a failed construction leaves the
        // caller's data untouched. RunPass checks the same status again and returns it.
        if (callback->GetStatus() == 0) ready();
        return callback;
      },
      NoStories());
}

// A pass of a text-frame callback without progress and a story callback with the progress
// flag given.
template <class Frames, class Stories>
std::int32_t TextAndFramesPass(IPMUnknown* document, std::int16_t* abortFlag,
                               std::int16_t progress) {
  // The progress flag still triggers the counting walk although the frame callback shows none,
  // since the story callback needs the character total.
  return RunPass(
      document, kAllPages, abortFlag, progress != 0,
      [](std::int32_t frames) {
        return std::make_unique<Frames>(0, frames, Key(kProcessingFramesMessageKey),
                                        kFrameKindTextFrames);
      },
      [progress](std::int32_t chars) {
        return std::make_unique<Stories>(progress, static_cast<std::uint32_t>(chars),
                                         Key(kProcessingTextMessageKey));
      });
}

// Clears both list references; the lists they named are the caller's.
void ClearPassLists() {
  // The lists are locals of VORAApplyRecordPasses. Every way out of that function after they are
  // registered must come through here, or the globals would point at dead stack objects.
  Globals().runPlacedGroupsList = nullptr;
  Globals().runCloneList = nullptr;
}

// A step that advances nothing ends the run's loop.
void StopRunLoop() {
  GetRunState().abortFlag = 1;
}

// Counts the pages the whole run fills. With 10 steps, 4 records per page and 2 template pages,
// direct mode rounds 10 / 4 up to 3 groups and answers 6; in other modes each step is a group and
// the answer is 20. The product is formed in 64 bits and narrowed only at the end.
std::int32_t LastBuiltPage() {
  const RunState& run = GetRunState();
  std::int64_t groups = run.totalSteps;
  if (run.rangeMode == kRangeModeDirect) {
    // At least 1, so that the rounding division below cannot divide by zero.
    const std::int64_t perPage = std::max(run.recordsPerPage, 1);
    groups = (groups + perPage - 1) / perPage;
  }
  return static_cast<std::int32_t>(groups * run.templatePageCount);
}

// The page the item (or its nearest ancestor) lies on, as its index in the page list.
std::int32_t PageIndexOfItem(IDataBase* database, const IPageList& pages, UID item) {
  // Climbs from the item through its parents until an owner page is found in the page list. The
  // climb ends with -1 when there is no further parent or a parent has no hierarchy.
  Utils<ILayoutUtils> layout;
  for (UID at = item; at != kInvalidUID && layout;) {
    InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(UIDRef(database, at));
    if (!hierarchy) break;
    const std::int32_t index = pages.GetPageIndex(layout->GetOwnerPageUID(hierarchy.get()));
    if (index >= 0) return index;
    at = hierarchy->GetParentUID();
  }
  return -1;
}

// An index outside the page index, including the -1 of PageIndexOfItem, is ignored, as is a run
// without a page index. Callers need not check first.
void CountOnPage(std::int32_t index) {
  RunState& run = GetRunState();
  if (run.pageIndex != nullptr && index >= 0 && index < run.pageIndexCount)
    ++run.pageIndex[index].itemCount;
}

}  // namespace

void VORARunPassesInOrder(std::uint32_t passOrder, const std::int16_t* abortFlag,
                          const std::function<std::int32_t()>& frames,
                          const std::function<std::int32_t()>& text) {
  switch (passOrder) {
    case kPassOrderBoth: {
      const bool framesFirst = Prefs().docPassVariant != 0;
      const std::int32_t first = (framesFirst ? frames : text)();
      // The flag is read after the first pass because that pass may have set it. The callers in
      // this file pass functions that answer 0, so for them the flag alone decides whether the
      // second pass runs.
      if (first == 0 && (abortFlag == nullptr || *abortFlag == 0)) (framesFirst ? text : frames)();
      break;
    }
    case kPassOrderTextAndFrames:
      text();
      break;
    case kPassOrderFrames:
      frames();
      break;
    default:
      break;
  }
}

void SetRecordPassesForTesting(RecordPassFn framesPass, RecordPassFn textPass) {
  // The functions stay in place for all later passes until this is called again.
  FramesPassOverride() = std::move(framesPass);
  TextPassOverride() = std::move(textPass);
}

std::uint32_t VORARunItemScope() {
  const RunState& run = GetRunState();
  // Tested before the run mode, so a step of several groups answers 0 even in the proof and report
  // modes.
  if (run.groupsPerStep > 1) return 0;
  // Relies on the numeric order of the run modes: a mode whose value lies between these two
  // constants gets 2 as well.
  return run.runMode >= kRunModeProofLinks && run.runMode <= kRunModePreflightReport ? 2 : 3;
}

void VORAPullFramesPass(IPMUnknown* document, std::uint16_t* errorCode, StringPtr errorText,
                        std::uint8_t progressAllowed, std::int16_t* abortFlag) {
  if (FramesPassOverride())
    return FramesPassOverride()(document, errorCode, errorText, progressAllowed, abortFlag);
  PullPass(false, document, errorCode, errorText, progressAllowed, abortFlag);
}

void VORAPullTextAndFramesPass(IPMUnknown* document, std::uint16_t* errorCode, StringPtr errorText,
                               std::uint8_t progressAllowed, std::int16_t* abortFlag) {
  if (TextPassOverride())
    return TextPassOverride()(document, errorCode, errorText, progressAllowed, abortFlag);
  PullPass(true, document, errorCode, errorText, progressAllowed, abortFlag);
}

void VORAProofFramesPass(IPMUnknown* document, std::int16_t* abortFlag) {
  // The result is dropped here and in the report passes below, so a callback that cannot be built
  // simply means that no walk takes place.
  FramesPass<VORAProofFrameCallback>(document, abortFlag, kFrameKindOtherFrames,
                                     ShowPassProgress());
}

void VORAProofTextAndFramesPass(IPMUnknown* document, std::int16_t* abortFlag) {
  TextAndFramesPass<VORAProofFrameCallback, VORAProofStoryCallback>(document, abortFlag,
                                                                    ShowPassProgress());
}

void VORAWriteLinkReportFrames(IPMUnknown* document, std::int16_t* abortFlag) {
  FramesPass<VORAVarLnkRptFrameCallback>(document, abortFlag, kFrameKindOtherFrames,
                                         ShowPassProgress());
}

void VORAWriteLinkReportText(IPMUnknown* document, std::int16_t* abortFlag) {
  TextAndFramesPass<VORAVarLnkRptFrameCallback, VORAVarLnkRptTextCallback>(document, abortFlag,
                                                                           ShowPassProgress());
}

void VORAOversetReportPass(IPMUnknown* document, std::int16_t* abortFlag) {
  // The list is emptied once the callback stands, right before the walk.
  FramesPass<VORAOversetTxtRptFrameCallback>(document, abortFlag, kFrameKindTextFrames,
                                             ShowPassProgress(),
                                             [] { VORAClearOversetTextList(); });
}

void VORAOptimizePass(const UIDRef& document) {
  // The frames-only selection turns the optimize pass off.
  if (Prefs().linkReportScope == 2) return;
  InterfacePtr<IDocument> doc = InstantiateUID<IDocument>(document);
  if (!doc) return;
  // Without an abort flag and with progress 0, this is a single walk with no counting walk before
  // it.
  TextAndFramesPass<VORAOptimizeTextFrameCallback, VORAOptimizeStoryCallback>(doc.get(), nullptr,
                                                                              0);
  // The refresh does not depend on the result of the walk.
  if (InterfacePtr<IDocumentRefresh> refresh = InstantiateUID<IDocumentRefresh>(document))
    refresh->RefreshPages();
}

std::int32_t VORADeleteGroupPicturesPass(IPMUnknown* document, std::int16_t* abortFlag) {
  if (abortFlag != nullptr) *abortFlag = 0;
  return FramesPass<VORADeleteGroupPictureCallback>(document, abortFlag, kFrameKindOtherFrames, 0);
}

std::int32_t VORAFindNamedObject(const UIDRef* document, ConstStr255Param name,
                                 const std::uint32_t* pageNumber, UIDRef* found) {
  // Cleared before any check, so that an early return also leaves an invalid reference rather than
  // an old one.
  if (found != nullptr) *found = UIDRef();
  if (document == nullptr || name == nullptr || name[0] == 0) return 1;
  InterfacePtr<IDocument> doc = InstantiateUID<IDocument>(*document);
  if (!doc) return 1;
  UIDList items(document->GetDataBase());
  VORANamedObjectCallback callback(0, name, &items, PMString());
  if (callback.GetStatus() != 0) return callback.GetStatus();
  const std::uint32_t page = pageNumber != nullptr ? *pageNumber : 0;
  // The page serves as both ends of the range: 3 walks page 3 only, 0 walks every page. The layer
  // arguments are fixed here, so the search does not change with the preferences.
  const std::int32_t result = WalkDocument(doc.get(), &callback, nullptr, page, page, 3, 1, 1,
                                           nullptr, nullptr, nullptr, 0);
  // The first hit is handed over whatever the walk answered, so the result alone does not tell
  // whether an item was found. An unset reference with result 0 means there was no such name.
  if (found != nullptr && !items.IsEmpty()) *found = items.GetRef(0);
  return result;
}

std::int32_t VORASmartTagsPass(IPMUnknown* document) {
  VORASmartTagsCallback callback(0, nullptr, nullptr, PMString());
  if (callback.GetStatus() != 0) return callback.GetStatus();
  // The range 0 to 0 stands for every page, so this pass does not depend on the range kept in the
  // globals.
  return WalkDocument(document, nullptr, &callback, 0, 0, kAllPages, Prefs().SkipHiddenLayers,
                      Prefs().runVariantFlag, nullptr, nullptr, nullptr, 0);
}

// The more negative code wins: text -5 with frames -3 gives -5 and the text pass's message, text
// -3 with frames -5 gives the frames pass's pair. The message is passed on as a pointer, so the
// caller's buffers must outlive the outcome.
PassOutcome VORAWorsePassCode(std::int16_t textCode, const unsigned char* textText,
                              std::int16_t framesCode, const unsigned char* framesText) {
  if (textCode != 0 && textCode <= framesCode) return {textCode, textText};
  if (textCode != 0) return {framesCode, framesText};
  return {framesCode, framesText};
}

std::int16_t VORAApplyRecordPasses(const UIDRef& document, std::uint32_t passOrder,
                                   std::uint16_t apply, std::uint8_t progressAllowed,
                                   std::int16_t* abortFlag, std::int16_t err) {
  // An earlier error goes straight back, with the counters and the lists left alone.
  if (err != 0) return err;
  InterfacePtr<IDocument> doc = InstantiateUID<IDocument>(document);
  if (!doc || abortFlag == nullptr) {
    ClearPassLists();
    return 0;
  }
  RunState& run = GetRunState();
  EngineGlobals& globals = Globals();

  if (apply != 0) {
    std::uint16_t textCode = 0;
    std::uint16_t framesCode = 0;
    Str255 textText = {};
    Str255 framesText = {};
    UIDList placedGroups(document.GetDataBase());
    UIDList clones(document.GetDataBase());
    // Registered before the page rules and the pull passes, so that the code they call can reach
    // both lists through the globals.
    globals.runPlacedGroupsList = &placedGroups;
    globals.runCloneList = &clones;

    // The range must be set before the passes, since PassWalk::Run reads it from the globals. It
    // is put back to 0 on both the aborted and the normal path, which later walks take as every
    // page.
    globals.walkFirstPage = 1;
    globals.walkLastPage = static_cast<std::uint32_t>(std::max(LastBuiltPage(), 0));
    InterfacePtr<ISpreadList> spreads = InstantiateUID<ISpreadList>(document);
    const std::int32_t spreadCount = spreads ? spreads->GetSpreadCount() : 0;
    if (RunPageRules(doc.get(), 1, spreadCount, 1, static_cast<std::int32_t>(globals.walkLastPage),
                     globals.pullKind, nullptr, run.groupsPerStep > 1 ? 1 : 0) == kPageRulesStop)
      *abortFlag |= 1;

    // Always answers 0; a failure is reported through framesCode and the abort flag instead.
    const auto framesPass = [&] {
      VORAPullFramesPass(doc.get(), &framesCode, framesText, progressAllowed, abortFlag);
      return 0;
    };
    const auto textPass = [&] {
      VORAPullTextAndFramesPass(doc.get(), &textCode, textText, progressAllowed, abortFlag);
      return 0;
    };
    // A stop from the page rules skips both passes but still goes through the clean-up below.
    if (*abortFlag == 0) VORARunPassesInOrder(passOrder, abortFlag, framesPass, textPass);

    // Done even after an abort, so created groups are not left behind in the document.
    VORAUngroupCreatedItems();
    clones.Clear();
    if (*abortFlag != 0) {
      ClearPassLists();
      globals.walkFirstPage = globals.walkLastPage = 0;
      StopRunLoop();
      return 0;
    }

    globals.walkFirstPage = globals.walkLastPage = 0;
    // Marked pages must go before the items are counted. The removal also closes the gaps in the
    // page index, so its entries match the document's page numbers again when the counts are
    // added.
    VORARemoveMarkedPages(document);
    VORACountCreatedItemsPerPage(document);
    VORACollectDocumentFonts(document);
    RunActionFrames(document);
    InvokeHostUtility118846(nullptr);

    // The callbacks report unsigned words that are read as signed here: 65533 becomes -3 and so
    // counts as a failure.
    const PassOutcome chosen = VORAWorsePassCode(static_cast<std::int16_t>(textCode), textText,
                                                 static_cast<std::int16_t>(framesCode), framesText);
    if (globals.errorWord != 0 || chosen.code < 0) {
      ClearPassLists();
      if (chosen.code < 0) {
        *abortFlag |= 1;
        VORARunSetLastError(chosen.code);
      }
      // The counters were not moved on this path, so without this the loop would repeat the same
      // step.
      StopRunLoop();
      // Can be 0 although a pass failed with a negative code; that failure shows in *abortFlag and
      // in the run's last error.
      return globals.errorWord;
    }
  }

  // The number of steps this call completes. It stays 0 for a range mode that is neither direct
  // nor 3 to 5, which ends the loop below.
  std::int32_t n = 0;
  if (run.rangeMode == kRangeModeDirect)
    n = run.groupsPerStep * run.recordsPerPage;
  else if (run.rangeMode >= 3 && run.rangeMode <= 5)
    n = run.groupsPerStep;
  // Cut to what is left of the run. With 2 groups of 4 records, 10 steps in total and 4 done, 8
  // becomes 6 and the run is complete; the next call gets 0 and stops the loop.
  n = std::max(0, std::min(n, run.totalSteps - run.doneSteps));
  if (n == 0) StopRunLoop();
  run.doneSteps += n;
  if (run.previewActive == 0)
    run.currentIndex += run.rangeMode == kRangeModeDirect ? n : run.groupsPerStep;
  ClearPassLists();
  return 0;
}

std::int16_t VORAWriteLinkReportPasses(const UIDRef& document, std::uint32_t passOrder,
                                       std::int16_t* abortFlag, std::int16_t err) {
  if (err != 0) return err;
  InterfacePtr<IDocument> doc = InstantiateUID<IDocument>(document);
  if (!doc) return err;
  const auto frames = [&] {
    VORAWriteLinkReportFrames(doc.get(), abortFlag);
    return 0;
  };
  const auto text = [&] {
    VORAWriteLinkReportText(doc.get(), abortFlag);
    return 0;
  };
  VORARunPassesInOrder(passOrder, abortFlag, frames, text);
  // Counts the step even when a pass was aborted; only an incoming error or a missing document
  // leaves it unchanged.
  ++GetRunState().reportStepCount;
  return Globals().errorWord;
}

std::uint32_t VORACountRulePages(const UIDRef& document) {
  InterfacePtr<IDocument> doc = InstantiateUID<IDocument>(document);
  InterfacePtr<IPageList> pages = InstantiateUID<IPageList>(document);
  if (!doc || !pages) return 0;
  std::uint32_t count = 0;
  for (std::int32_t i = 0; i < pages->GetPageCount(); ++i)
    if (PageRuleHasActions25To28(doc.get(), i)) ++count;
  return count;
}

std::int32_t VORACollectDocumentFonts(const UIDRef& document) {
  InterfacePtr<IUsedFontList> fonts = InstantiateUID<IUsedFontList>(document);
  if (!fonts) return 1;
  // Brings the host's list up to date before its counts and names are read.
  fonts->Update();
  // A reference to the shared list, so names added by earlier steps of the run are found too and
  // not entered twice.
  std::vector<ResourceCheckEntry>& list = DocumentFontList();
  const auto addOnce = [&list](const PMString& name) {
    for (const ResourceCheckEntry& entry : list)
      if (SameNameWithoutCase(entry.text, name)) return;
    VORAAddDocumentFontEntry(name, PMString(), 0, 1);
  };
  for (std::int32_t i = 0; i < fonts->GetFontCount(); ++i)
    addOnce(UsedFontName(fonts->GetNthFont(i)));
  // A placed graphic's font counts only where the host lacks it.
  for (std::int32_t i = 0; i < fonts->GetPlacedFontCount(); ++i)
    if (fonts->IsNthPlacedFontMissing(i) != 0) addOnce(fonts->GetNthPlacedFontName(i));
  return 1;
}

void VORACountCreatedItemsPerPage(const UIDRef& document) {
  const RunState& run = GetRunState();
  if (!run.createdItemsList) return;
  // Works on a copy, so the loop is not affected if the run's list changes meanwhile.
  const UIDList items = *run.createdItemsList;
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    UIDRef item = items.GetRef(i);
    // Reads as -1 once made signed, so an item whose page is never filled in takes the search
    // through its owners.
    std::uint32_t page = 0xFFFFFFFFu;
    VORAGetItemPageInfo(&item, &page, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
    const auto index = static_cast<std::int32_t>(page);
    if (index == -1 || index == -2)
      VORACountCreatedItemPages(document, items.GetRef(i));
    else
      CountOnPage(index);
  }
}

void VORACountCreatedItemPages(const UIDRef& document, const UIDRef& item) {
  InterfacePtr<IPageList> pages = InstantiateUID<IPageList>(document);
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
  if (!pages || !hierarchy) return;
  // The climb starts at the parent, because the item itself has already failed to give a page.
  CountOnPage(PageIndexOfItem(item.GetDataBase(), *pages, hierarchy->GetParentUID()));
}

void VORARemoveMarkedPages(const UIDRef& document) {
  RunState& run = GetRunState();
  InterfacePtr<IPageList> pages = InstantiateUID<IPageList>(document);
  // The entries are matched to pages by position alone, so a differing count means no page can be
  // removed reliably.
  if (!pages || run.pageIndex == nullptr || run.pageIndexCount != pages->GetPageCount()) return;
  UIDList doomed(document.GetDataBase());
  // Goes from the last page down, so closing a gap only shifts entries already looked at. With 5
  // entries and marks on 1 and 3, index 3 goes first and one entry moves down, then index 1 and
  // two entries move. The document itself keeps all its pages until the command runs, so i still
  // names the right page.
  for (std::int32_t i = run.pageIndexCount - 1; i >= 0; --i) {
    if (run.pageIndex[i].markFlags == 0) continue;
    doomed.Append(pages->GetNthPageUID(i));
    std::memmove(&run.pageIndex[i], &run.pageIndex[i + 1],
                 sizeof(PageIndexEntry) * (run.pageIndexCount - i - 1));
    --run.pageIndexCount;
  }
  // Nothing marked means no command is sent at all.
  if (doomed.IsEmpty()) return;
  InterfacePtr<ICommand> command(SpreadUtils::NewDeleteCmd(doomed, true));
  if (command) CmdUtils::ProcessCommand(command);
}

std::int32_t VORASetItemName(const UIDRef& item, ConstStr255Param name) {
  if (!item.IsValid() || name == nullptr) return 1;
  const std::int16_t pricing = static_cast<std::int16_t>(Globals().productMode);
  if (name[0] == 0) return StoreItemSlugChunk(item, kSlugTagRunMark, nullptr, 0, pricing) ? 0 : 1;
  // Zeroed first, because the chunk is stored at full size and the bytes behind a short name would
  // otherwise be undefined.
  ItemNameChunk chunk = {};
  const std::uint32_t version = kItemNameChunkVersion;
  // Written byte by byte, highest first, so the stored form does not depend on the machine:
  // version 1 becomes 0, 0, 0, 1.
  chunk.version[0] = static_cast<unsigned char>(version >> 24);
  chunk.version[1] = static_cast<unsigned char>(version >> 16);
  chunk.version[2] = static_cast<unsigned char>(version >> 8);
  chunk.version[3] = static_cast<unsigned char>(version);
  // The length byte goes along with the characters. The longest name has 255, which makes 256
  // bytes and fills the field exactly.
  std::memcpy(chunk.name, name, static_cast<std::size_t>(name[0]) + 1);
  // The store frees the block it is given: it takes a copy of this one.
  const bool stored =
      PutItemSlugChunkCopy(item, kSlugTagRunMark, &chunk, sizeof(chunk), pricing) == 1 &&
      ErrorUtils::PMGetGlobalErrorCode() == kSuccess;
  return stored ? 0 : 1;
}

std::int32_t VORAGetItemName(const UIDRef& item, StringPtr name) {
  if (name == nullptr) return 1;
  // Emptied before the item is checked, so the caller has a valid empty string on every later
  // return.
  name[0] = 0;
  if (!item.IsValid()) return 1;
  void* data = nullptr;
  std::int32_t length = 0;
  const std::int16_t pricing = static_cast<std::int16_t>(Globals().productMode);
  // An item without the chunk is not an error: the answer is 0 and the name stays empty.
  if (GetItemSlugChunk(item, kSlugTagRunMark, &data, &length, pricing) == 0) return 0;
  const auto* bytes = static_cast<const unsigned char*>(data);
  // A chunk too short for a version yields 0, which matches no known version, so its bytes are
  // never read. A 3-letter name needs a length of at least 8: four version bytes, the length byte
  // and the letters.
  const std::uint32_t version = length >= 4 ? (std::uint32_t{bytes[0]} << 24) |
                                                  (std::uint32_t{bytes[1]} << 16) |
                                                  (std::uint32_t{bytes[2]} << 8) | bytes[3]
                                            : 0;
  // A name that runs past the chunk is not taken.
  if (version == kItemNameChunkVersion && length >= 5 && bytes[4] + 5 <= length)
    std::memcpy(name, bytes + 4, static_cast<std::size_t>(bytes[4]) + 1);
  // The block belongs to this function once it has been fetched, and it is freed whether or not
  // the name was taken.
  DisposePtr(data);
  return 0;
}

std::int16_t ShowPassProgress() {
  return Prefs().showProgress ? 1 : 0;
}
