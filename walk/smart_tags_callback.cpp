/*
 * Counts the accepted links of a story, tracks the highest key and narrows each link's tag. The
 * inherited run walk calls AcceptLink and then ProcessLink, which reports through the
 * constructor's two pointers, so their targets must outlive the walk.
 */
#include "walk/smart_tags_callback.h"

#include "core/link_text_tools.h"
#include "core/pstring.h"
#include "host/text/text_model.h"
#include "walk/inline_item_visitor.h"

VORASmartTagsCallback::VORASmartTagsCallback(std::int16_t progressFlag, std::uint32_t* linkCount,
                                             std::int32_t* highestKey, const PMString& taskText)
    : linkCount_(linkCount), highestKey_(highestKey) {
  ConstructWithDefinition(members_, progressFlag, 0, taskText);
}

std::int16_t VORASmartTagsCallback::AcceptLink(ITextModel* model, IPMUnknown* attribute) {
  return members_.AcceptStrictForm(*this, model, attribute);
}

std::int32_t VORASmartTagsCallback::ProcessLink(ITextModel* model) {
  std::int32_t key = 0;
  PStringToNum(members_.linkRecord.key, &key);
  if (linkCount_ != nullptr) ++*linkCount_;
  if (highestKey_ != nullptr && key > *highestKey_) *highestKey_ = key;
  WideString scratch;
  VORATrimLinkedTextRange(model, &linkStart_, &linkLength_, linkAtSpanEnd_, scratch,
                          currentLink_.get());
  // Must follow the trim, which receives the link's start and length by address: SkipLink computes
  // the walk position from those two fields.
  SkipLink();
  return 0;
}

void VORASmartTagsCallback::VisitInlineItem(IDataBase* database, UID uid,
                                            IFrameCallback* /*frameCallback*/,
                                            IStoryCallback* storyCallback) {
  ::VisitInlineItem(kInlineVisitSmartTagsForm, database, uid, {storyCallback, nullptr, {}, {}},
                    AbortFlag());
}
