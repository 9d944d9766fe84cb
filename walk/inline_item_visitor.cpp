/*
 * Sorts one page item by kind and drives the partner callbacks over it. Groups recurse into the
 * frames below them, items of other classes than the spline are dropped, and a spline goes to the
 * frame callback before its stories go to the story callback. The form's flags decide which tests
 * are made and what each callback is handed; VisitStory does the story step for text frames and
 * for text on a path alike.
 */
#include "walk/inline_item_visitor.h"

#include <vector>

#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/ids/doc_ids.h"
#include "host/object/utils.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "walk/frame_callback.h"
#include "walk/story_callback.h"

namespace {

// The story the column shows, from 0 through its length or its length less 1, to the story
// callback.
void VisitStory(const InlineVisitForm& form, ITextColumn* column, bool lengthLessOne,
                const InlineVisitPartners& partners, std::int16_t* abortFlag) {
  InterfacePtr<ITextModel> model(column ? column->QueryTextModel() : nullptr);
  if (!model) return;
  if (partners.beforeStory) partners.beforeStory();
  // The story callback gets these locals by address, so the pointers hold only for the duration of
  // the call. With lengthLessOne a model of 12 characters is handed on as 0 and 11.
  std::int32_t start = 0;
  std::int32_t length = model->TotalLength() - (lengthLessOne ? 1 : 0);
  const UIDRef frame = form.storyGetsFrameAndAbort ? GetUIDRef(column) : UIDRef();
  partners.story->ProcessStory(model, &start, &length, &frame,
                               form.storyGetsFrameAndAbort ? abortFlag : nullptr);
}

}  // namespace

void VisitInlineItem(const InlineVisitForm& form, IDataBase* database, UID uid,
                     const InlineVisitPartners& partners, std::int16_t* abortFlag) {
  if (database == nullptr) return;
  const ClassID itemClass = database->GetClass(uid);
  if (form.skipsMissingItem && (uid == kInvalidUID || itemClass == kInvalidClass)) return;
  // A group's frames pass this test too, so in forms that test the flag, an abort raised by one
  // frame makes the visits of the remaining ones return at once.
  if (form.testsAbortFlag && abortFlag != nullptr && *abortFlag == 1) return;
  Utils<IPageItemTypeUtils> types;
  if (!types) return;
  const UIDRef item(database, uid);

  if (types->IsGroup(item)) {
    for (const UID frame : PageItemUtils::GetDescendants(item, IID_IGRAPHICFRAMEDATA))
      VisitInlineItem(form, database, frame, partners, abortFlag);
    return;
  }
  if (itemClass != kSplineItemBoss) return;

  if (partners.frame) {
    if (partners.beforeFrame) partners.beforeFrame();
    // ProcessFrame takes a pointer, so it gets a copy; the story steps below go on with the item
    // as it was.
    UIDRef visited = item;
    partners.frame->ProcessFrame(&visited, form.frameGetsAbortFlag ? abortFlag : nullptr);
  }
  if (!partners.story) return;
  if (types->IsTextFrame(item)) {
    InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
    InterfacePtr<IHierarchy> child(hierarchy ? hierarchy->QueryChild(0) : nullptr);
    InterfacePtr<IMultiColumnTextFrame> columns(child, IID_IMULTICOLUMNTEXTFRAME);
    VisitStory(form, columns, form.textFrameLengthLessOne, partners, abortFlag);
  }
  if (types->IsTextOnPath(item)) {
    InterfacePtr<ITextOnPathData> path = InstantiateUID<ITextOnPathData>(item);
    if (path) {
      InterfacePtr<ITextColumn> pathText =
          InstantiateUID<ITextColumn>(UIDRef(database, path->GetPathTextFrameUID()));
      // Not an alternative to the step above: an item that passes both tests has both stories
      // visited.
      VisitStory(form, pathText, true, partners, abortFlag);
    }
  }
}
