/*
 * Three kinds of work on data tags hang on one walk: the base callback sets the current link's
 * start and length, then ProcessLink acts on it. The toggle rewrites the link's text and must move
 * the walk's bounds to match, while the trace and the report leave the text alone. Toggle and
 * trace accept a link without looking at it; the text report puts it through the strict check
 * first. Both report halves share the engine's global error word, so an error met in one also
 * silences the other.
 */
#include "walk/tag_display_callbacks.h"

#include "core/engine_globals.h"
#include "core/item_page_info.h"
#include "core/messages.h"
#include "host/text/text_model.h"
#include "reports/story_text.h"
#include "reports/var_link_report.h"
#include "walk/inline_item_visitor.h"

namespace {

constexpr const char* kTagAlertKey = "0x1B9B00kVORATagAlertStringKey";
// The host's question icon.
constexpr std::int16_t kTraceAlertIcon = 4;

// Replaces the first occurrence only, and leaves a text without the placeholder as it is. With "at
// ^2" and 17, the mark is found at 3, its two characters go, and "17" is put in at 3.
void ReplacePlaceholder(PMString& text, const char* placeholder, const PMString& argument) {
  const PMString mark(placeholder);
  const std::int32_t at = text.IndexOf(mark);
  if (at < 0) return;
  text.Remove(at, mark.CharCount());
  text.Insert(argument, at);
}

PMString Decimal(std::int32_t number) {
  PMString text;
  text.AppendNumber(number);
  return text;
}

// The toggle and the trace visit an anchored item's stories alone.
void VisitWholeStories(IDataBase* database, UID uid, IStoryCallback* storyCallback,
                       std::int16_t* abortFlag) {
  ::VisitInlineItem(kInlineVisitWholeStoryForm, database, uid, {storyCallback, nullptr, {}, {}},
                    abortFlag);
}

}  // namespace

// --- Toggle ---------------------------------------------------------------------------------

VORAToggleStoryCallback::VORAToggleStoryCallback() = default;

std::int16_t VORAToggleStoryCallback::AcceptLink(ITextModel* /*model*/, IPMUnknown* /*attribute*/) {
  return ReturnTrueStub();
}

std::int32_t VORAToggleStoryCallback::ProcessLink(ITextModel* model) {
  IVORADataTagAttr* tag = CurrentLink();
  if (tag == nullptr) return 1;
  // Any display state other than 1 selects the fourth string.
  const PMString text = TagDisplayState() == 1 ? tag->GetDescription() : tag->GetSpareName();
  const std::int32_t newLength = text.CharCount();
  const TextIndex start = linkStart_;
  ErrorCode result = ReplaceTextRange(model, &start, linkLength_, text, barcodeFlag_ != 0);
  // The new text gets the tag again over its own length, not the old one; without this step the
  // replaced words might no longer be a link.
  if (result == kSuccess) result = ApplyTextAttrToStoryRange(model, &start, newLength, tag);
  if (result != kSuccess) return result;
  // The link length and the progress total stay as they were: the walk goes on after the
  // new text, to the story's new end.
  walkPosition_ = linkStart_ + newLength;
  // A link at 10 of length 5 that becomes 8 characters long moves the walk to 18 and the story's
  // end on by 3. With the old end, the last characters would fall outside the walk; with the old
  // position, new text could be read as another link.
  rangeEnd_ = model->TotalLength();
  return 0;
}

void VORAToggleStoryCallback::VisitInlineItem(IDataBase* database, UID uid,
                                              IStoryCallback* storyCallback) {
  VisitWholeStories(database, uid, storyCallback, AbortFlag());
}

// --- Trace ----------------------------------------------------------------------------------

VORATraceStoryCallback::VORATraceStoryCallback() = default;

std::int16_t VORATraceStoryCallback::AcceptLink(ITextModel* /*model*/, IPMUnknown* /*attribute*/) {
  return ReturnTrueStub();
}

std::int32_t VORATraceStoryCallback::ProcessLink(ITextModel* /*model*/) {
  // The flag doesn't break off the walk, since the status stays 0: later links still arrive here
  // and pass without an alert. The caller learns of the stop through Stopped().
  if (stopFlag_ != 0) return 0;
  IVORADataTagAttr* tag = CurrentLink();
  if (tag == nullptr) {
    stopFlag_ = 1;
    return 0;
  }
  PMString message(kTagAlertKey);
  message.Translate();
  // The description goes in last, so that a caret it holds is not taken for a placeholder.
  ReplacePlaceholder(message, "^3", Decimal(linkLength_));
  ReplacePlaceholder(message, "^2", Decimal(linkStart_));
  ReplacePlaceholder(message, "^1", tag->GetDescription());
  // The message now holds document text and numbers, so it must not be looked up again as a string
  // key.
  message.SetTranslatable(false);
  if (!VORAAbortContinueAlertPM(message, 1, kTraceAlertIcon)) stopFlag_ = 1;
  return 0;
}

void VORATraceStoryCallback::VisitInlineItem(IDataBase* database, UID uid,
                                             IStoryCallback* storyCallback) {
  VisitWholeStories(database, uid, storyCallback, AbortFlag());
}

// --- Link report ----------------------------------------------------------------------------

VORAVarLnkRptTextCallback::VORAVarLnkRptTextCallback(std::int16_t progressFlag,
                                                     std::uint32_t progressTotal,
                                                     const PMString& taskText) {
  ConstructWithDefinition(members_, progressFlag, static_cast<std::int32_t>(progressTotal),
                          taskText);
}

std::int16_t VORAVarLnkRptTextCallback::AcceptLink(ITextModel* model, IPMUnknown* attribute) {
  return members_.AcceptStrictForm(*this, model, attribute);
}

std::int32_t VORAVarLnkRptTextCallback::ProcessLink(ITextModel* /*model*/) {
  // A reference, so the result of adding an entry lands in the global word itself. After the first
  // error no more entries are added, yet the walk still gets status 0; the error is found in the
  // word, not in the return value.
  EngineErrorWord& error = Globals().errorWord;
  if (error == 0) {
    Str255 pageName = {};
    VORAGetItemPageName(currentFrame_, pageName);
    error = AddVarLinkReportEntry(members_.recordDefinition, members_.linkRecord, currentFrame_,
                                  linkStart_, linkLength_, pageName, error);
  }
  // Done after an error too, so the walk moves on in the same way whether or not an entry was
  // written.
  SkipLink();
  return 0;
}

// Unlike the toggle and the trace, this hands on both callbacks, so frames inside an anchored item
// are reported as well as its stories. The leading :: is needed because this member hides the free
// function of the same name.
void VORAVarLnkRptTextCallback::VisitInlineItem(IDataBase* database, UID uid,
                                                IFrameCallback* frameCallback,
                                                IStoryCallback* storyCallback) {
  ::VisitInlineItem(kInlineVisitProofForm, database, uid, {storyCallback, frameCallback, {}, {}},
                    AbortFlag());
}

std::int32_t VORAVarLnkRptFrameCallback::ProcessItem() {
  EngineErrorWord& error = Globals().errorWord;
  if (error != 0) return 0;
  Str255 pageName = {};
  VORAGetItemPageName(item_, pageName);
  // The -1 pair marks an entry for a whole frame; a text link reports its real start and length
  // there.
  error = AddVarLinkReportEntry(members_.recordDefinition, members_.linkRecord, item_, -1, -1,
                                pageName, error);
  return 0;
}
