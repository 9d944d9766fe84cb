/*
 * Converts in both directions between links and tags written as text. One story callback replaces
 * each accepted link by a text tag, another applies the inline tags of whole stories, and a frame
 * callback turns tag frames into links and rules. The frame callback reads the frame's story, cuts
 * out the marked sections with FindTagFrameSections, hands them to the data-tag manager or the
 * rules module and then deletes the frame. A tag frame without a standard frame at its place stays
 * in the document and is counted, and the destructor reports the count.
 */
#include "walk/conversion_callbacks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/engine_globals.h"
#include "core/graphic_helper.h"
#include "core/item_page_info.h"
#include "core/layout_helper.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/object/utils.h"
#include "host/text/text_model.h"
#include "host/ui/alerts.h"
#include "links/data_tag_manager.h"
#include "links/inline_tags.h"
#include "links/rules_client.h"
#include "links/text_tag_run.h"
#include "reports/story_text.h"
#include "walk/document_walker.h"
#include "walk/inline_item_visitor.h"
#include "walk/tag_descriptor.h"

namespace {

// Strict margin for the position and size that mark a page-rule frame.
constexpr double kOriginTolerance = 1e-8;
// Width and height of a page-rule frame, which also has to sit at 0, 0 in its parent.
constexpr double kPageRuleFrameSize = 72.0;
// The margin for each edge of a tag frame against a standard frame: tops of 100 and 101.5 match,
// 100 and 102 do not.
constexpr double kMatchTolerance = 1.99999999;
// A rule section's text starts this far past its opener.
constexpr std::int32_t kRuleTextOffset = 5;
// The length of "<BT>" and "<PT>": link text starts directly after its opener.
constexpr std::int32_t kLinkTextOffset = 4;

// Lets the callbacks' VisitInlineItem members reach the free function of the same name, which
// their own name hides inside the class. The abort flag is handed on, so the inline visit works
// with the flag of the outer walk.
void VisitStories(IDataBase* database, UID uid, IStoryCallback* storyCallback,
                  std::int16_t* abortFlag) {
  VisitInlineItem(kInlineVisitWholeStoryForm, database, uid, {storyCallback, nullptr, {}, {}},
                  abortFlag);
}

// Every character of the frame's story but the last; empty without one.
PMString TagFrameText(const UIDRef& frame) {
  PMString text;
  InterfacePtr<ITextModel> model = FrameStory(frame);
  if (model) GetStoryTextChunk(model.get(), 0, model->TotalLength() - 1, &text);
  return text;
}

// The text from the opener's position plus offset up to the closer, when both are there and
// the text is not of negative length.
bool FindSection(const PMString& text, const char* opener, const char* closer, std::int32_t offset,
                 std::int32_t* start, std::int32_t* length) {
  // The first opener and the first closer in the text count; when false is answered, start and
  // length are left untouched.
  const std::int32_t open = text.IndexOf(PMString(opener));
  if (open < 0) return false;
  const std::int32_t close = text.IndexOf(PMString(closer));
  // A missing closer gives a negative index and fails the first test. With offset 5, "<BR></BR>"
  // gives 4 - 0 - 5 = -1 and is refused, while one character between the marks gives an empty
  // section that is accepted.
  if (close <= open || close - open - offset < 0) return false;
  *start = open + offset;
  *length = close - open - offset;
  return true;
}

// The root UID of a database is its document. The item must have a database, which ProcessItem
// ensures with IsValid.
UIDRef DocumentRef(const UIDRef& item) {
  IDataBase* database = item.GetDataBase();
  return UIDRef(database, database->GetRootUID());
}

bool Near(double value, double target, double tolerance) {
  return std::fabs(value - target) < tolerance;
}

// A block as the rules module reads a box-rule or page-rule text: the text five bytes in.
RuleRecord RuleTextBlock(ConstStr255Param text) {
  // Zeroed first, so the bytes in front of the text are 0 for the rules module.
  RuleRecord block{};
  PStrCopy(block.bytes + kRuleRecordName, text);
  return block;
}

}  // namespace

// Cuts the link and rule sections out of a frame's text; a page-rule text is searched for its rule
// only. Example: "<BT>abc</BT><BR>xrule</BR>" gives link start 4 and length 3, and for the rule an
// opener at 12 and a closer at 21, so start 17, length 4 and the text "rule".
TagFrameSections FindTagFrameSections(const PMString& text, bool pageRule) {
  TagFrameSections sections;
  if (!pageRule) {
    // "<BT>" takes precedence: once it occurs, "<PT>" is not tried, even if "</BT>" is missing.
    const bool hasBT = text.IndexOf(PMString("<BT>")) >= 0;
    sections.hasLink = hasBT ? FindSection(text, "<BT>", "</BT>", kLinkTextOffset,
                                           &sections.linkStart, &sections.linkLength)
                             : FindSection(text, "<PT>", "</PT>", kLinkTextOffset,
                                           &sections.linkStart, &sections.linkLength);
  }
  std::int32_t start = 0;
  std::int32_t length = 0;
  sections.hasRule = pageRule
                         ? FindSection(text, "<PR>", "</PR>", kRuleTextOffset, &start, &length)
                         : FindSection(text, "<BR>", "</BR>", kRuleTextOffset, &start, &length);
  if (sections.hasRule)
    PMStringToPStr(text.Substring(start, length), sections.ruleText, kStr255Max);
  return sections;
}

// --- Links to tags --------------------------------------------------------------------------

VORAConvertLinksToTagsCallback::VORAConvertLinksToTagsCallback(std::int16_t progressFlag,
                                                               std::uint32_t progressTotal,
                                                               const PMString& taskText) {
  BeginConstruction();
  secondHandle_ = NewHandle(0);
  // Returning here leaves the status at 1 and the progress window unopened.
  if (!members_.Allocated() || secondHandle_ == nullptr) return;
  progressTotal_ = static_cast<std::int32_t>(progressTotal);
  CompleteConstruction(progressFlag, taskText);
}

VORAConvertLinksToTagsCallback::~VORAConvertLinksToTagsCallback() {
  DisposeHandle(secondHandle_);
}

std::int16_t VORAConvertLinksToTagsCallback::AcceptLink(ITextModel* model, IPMUnknown* attribute) {
  return members_.AcceptStrictForm(*this, model, attribute);
}

std::int32_t VORAConvertLinksToTagsCallback::ProcessLink(ITextModel* model) {
  // The last linkAtSpanEnd_ characters stay outside both the attribute clearing and the text tag,
  // but the walk still steps over them.
  const std::int32_t textLength = linkLength_ - linkAtSpanEnd_;
  const TextIndex start = linkStart_;
  // The attribute is taken off before the tag is written, while the start and length still fit the
  // text.
  ClearTextAttrOnRange(model, &start, textLength, CurrentTagClass());
  std::int32_t head = 0;
  std::int32_t tail = 0;
  const std::int32_t result =
      WriteLinkAsTextTag(model, linkStart_, textLength, &members_.linkRecord, &head, &tail);
  // The inserted characters lengthen the range and push the walk on, so the new tag text is not
  // walked again. Example: a link at 100 of length 20 with a head of 30 and a tail of 5 moves the
  // range end by 35 and the walk to 155.
  rangeEnd_ += head + tail;
  walkPosition_ = linkStart_ + linkLength_ + head + tail;
  return result;
}

void VORAConvertLinksToTagsCallback::VisitInlineItem(IDataBase* database, UID uid,
                                                     IStoryCallback* storyCallback) {
  VisitStories(database, uid, storyCallback, AbortFlag());
}

// --- Tags to links --------------------------------------------------------------------------

VORAConvertStoryCallback::VORAConvertStoryCallback(std::int16_t progressFlag,
                                                   std::uint32_t progressTotal,
                                                   const PMString& taskText) {
  BeginConstruction();
  progressTotal_ = static_cast<std::int32_t>(progressTotal);
  CompleteConstruction(progressFlag, taskText);
}

std::int32_t VORAConvertStoryCallback::ProcessStory(ITextModel* model, std::int32_t* start,
                                                    std::int32_t* length, const UIDRef* /*frame*/,
                                                    std::int16_t* abortFlag) {
  // Stored before anything else, because VisitInlineItem passes it on through AbortFlag.
  abortFlag_ = abortFlag;
  if (model == nullptr) return 1;
  ApplyInlineTags(model, *start, *length);
  walkedCount_ += *length;
  // The story's length is already in the walked count, hence position 0. Each story updates the
  // window, even when the percentage has grown by less than 10.
  ShowProgressAt(0, true);
  return 0;
}

std::int16_t VORAConvertStoryCallback::AcceptLink(ITextModel* /*model*/,
                                                  IPMUnknown* /*attribute*/) {
  // No link is taken: this callback does its work on whole story ranges in ProcessStory.
  return 0;
}

void VORAConvertStoryCallback::VisitInlineItem(IDataBase* database, UID uid,
                                               IStoryCallback* storyCallback) {
  VisitStories(database, uid, storyCallback, AbortFlag());
}

// --- Tag frames -----------------------------------------------------------------------------

VORAConvertFrameTagsToLinksCallback::VORAConvertFrameTagsToLinksCallback(std::int16_t progressFlag,
                                                                         UIDList* standardFrames,
                                                                         const PMString& taskText)
    : standardFrames_(standardFrames) {
  // The list of standard frames is kept as a pointer and not deleted here, so it must outlive the
  // walk.
  BeginConstruction();
  CompleteConstruction(progressFlag, taskText);
}

VORAConvertFrameTagsToLinksCallback::~VORAConvertFrameTagsToLinksCallback() {
  // Reported once at the end of the callback's life instead of once per frame.
  if (unmatchedCount_ <= 0) return;
  PMString message(kUnmatchedTagFramesPart1);
  message.AppendNumber(unmatchedCount_);
  message.Append(kUnmatchedTagFramesPart2);
  // The message is already put together with its number, so it must not be looked up as a string
  // key.
  message.SetTranslatable(false);
  CAlert::ErrorAlert(message);
}

std::int16_t VORAConvertFrameTagsToLinksCallback::AcceptData(void* /*chunk*/) {
  // The chunk plays no part in the choice; ProcessItem decides by the frame itself.
  return ReturnTrueStub();
}

std::int32_t VORAConvertFrameTagsToLinksCallback::ProcessItem() {
  if (!item_.IsValid() || IsTextTagRun(item_) == 0) return 0;
  PMRect bounds;
  GetItemBoundsInParent(&bounds, item_);
  const double left = bounds.Left().Value();
  const double top = bounds.Top().Value();
  // Position and size must all fit. Such a frame is handled here and never reaches MatchTagFrame,
  // so it is not counted as unmatched.
  if (Near(left, 0, kOriginTolerance) && Near(top, 0, kOriginTolerance) &&
      Near(bounds.Width().Value(), kPageRuleFrameSize, kOriginTolerance) &&
      Near(bounds.Height().Value(), kPageRuleFrameSize, kOriginTolerance)) {
    ConvertPageRuleFrame();
    // Deleted last, since the conversion reads the frame's story. The frame goes even when it held
    // no rule section.
    DeleteItemsAndNotify(DocumentRef(item_), UIDList(item_));
    return 0;
  }
  MatchTagFrame(bounds);
  return 0;
}

void VORAConvertFrameTagsToLinksCallback::MatchTagFrame(const PMRect& bounds) {
  // Without a list the count is 0 and the frame is counted as unmatched.
  const std::int32_t count = standardFrames_ != nullptr ? standardFrames_->Length() : 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const UIDRef standard = standardFrames_->GetRef(i);
    PMRect other;
    GetItemBoundsInParent(&other, standard);
    // All four edges are compared, and the first standard frame that fits takes the link and the
    // rule; later ones are not looked at.
    if (Near(other.Top().Value(), bounds.Top().Value(), kMatchTolerance) &&
        Near(other.Left().Value(), bounds.Left().Value(), kMatchTolerance) &&
        Near(other.Bottom().Value(), bounds.Bottom().Value(), kMatchTolerance) &&
        Near(other.Right().Value(), bounds.Right().Value(), kMatchTolerance)) {
      ConvertTagFrameText(item_, standard);
      DeleteItemsAndNotify(DocumentRef(item_), UIDList(item_));
      return;
    }
  }
  // Reached only when no standard frame fitted; the tag frame is left in place.
  ++unmatchedCount_;
}

void VORAConvertFrameTagsToLinksCallback::ConvertTagFrameText(const UIDRef& tagFrame,
                                                              const UIDRef& standardFrame) {
  const TagFrameSections sections = FindTagFrameSections(TagFrameText(tagFrame), false);
  if (sections.hasLink) {
    InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
    if (!manager) return;
    InterfacePtr<ITextModel> model = FrameStory(tagFrame);
    if (!model) return;
    tagDataRec descriptor;
    InitTagDescriptor(&descriptor, static_cast<std::int16_t>(Globals().productMode));
    // Copies, because GetTag takes the addresses of start and length and the sections are const.
    std::int32_t start = sections.linkStart;
    std::int32_t length = sections.linkLength;
    void* data = nullptr;
    std::int32_t foundStart = -1;
    std::int32_t foundLength = -1;
    manager->GetTag(model.get(), &descriptor, &start, &length, &data, &foundStart, &foundLength);
    // Without data from GetTag the standard frame's link is left as it is, and the rule section is
    // still handled.
    if (data != nullptr) manager->SetFrameLinkData(standardFrame, descriptor, data);
  }
  // Does not depend on a link section: a frame that holds only a rule comes straight here.
  if (sections.hasRule) {
    const RuleRecord block = RuleTextBlock(sections.ruleText);
    RulesMsg2003KeyChanged(standardFrame, &block);
  }
}

void VORAConvertFrameTagsToLinksCallback::ConvertPageRuleFrame() {
  const TagFrameSections sections = FindTagFrameSections(TagFrameText(item_), true);
  // Nothing is sent to the rules module without a rule section.
  if (!sections.hasRule) return;
  InterfacePtr<IDocument> document = InstantiateUID<IDocument>(DocumentRef(item_));
  std::uint32_t pageIndex = 0;
  std::uint32_t spreadIndex = 0;
  // A copy, since the call takes a pointer to a non-const reference. Of its results only the page
  // index is used, to tell the rules module which page the rule belongs to.
  UIDRef item = item_;
  VORAGetItemPageInfo(&item, &pageIndex, &spreadIndex, nullptr, nullptr, 0, 0, 0, nullptr);
  RulesMsg2004TagConverted(document.get(), pageIndex, sections.ruleText);
}
