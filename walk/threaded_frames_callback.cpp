/*
 * Collects marked page items during a frame walk, and separately finds the page item that holds a
 * story. The callback only sets the key to look for and handles each item found; the base class
 * does the rest.
 */
#include "walk/threaded_frames_callback.h"

#include "core/item_marks.h"
#include "core/memory.h"
#include "core/slug_store.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/frames.h"
#include "host/object/utils.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "host/text/text_utils.h"
#include "walk/query_callbacks.h"

VORAThreadedTextFramesCallback::VORAThreadedTextFramesCallback(UIDList* list,
                                                               std::int16_t removeMarks,
                                                               std::int16_t progressFlag,
                                                               const PMString& title)
    : list_(list), removeMarks_(removeMarks) {
  // The key and the mark setting go between the two construction calls, so that they are in place
  // when construction completes.
  BeginConstruction();
  dataKey_ = kSlugTagThreadKey;
  readsItemMark_ = 1;
  CompleteConstruction(progressFlag, title);
}

std::int32_t VORAThreadedTextFramesCallback::ProcessItem() {
  AppendUniqueItem(list_, item_);
  // Null data of length 0 deletes the mark. This doesn't depend on whether the item was new to the
  // list.
  if (removeMarks_) PutItemSlugChunk(item_, dataKey_, nullptr, 0, 0);
  return 0;
}

UIDRef GetStoryContainerRef(const ITextModel* model) {
  if (model == nullptr) return UIDRef();
  InterfacePtr<IFrameList> frames(model->QueryFrameList());
  if (!frames || frames->GetFrameCount() == 0) return UIDRef();
  // Only the first column counts, so a story threaded through several frames is placed by where it
  // begins.
  const UIDRef column(GetDataBase(model), frames->GetNthFrameUID(0));
  Utils<ITextUtils> text;
  if (!text) return UIDRef();
  const UIDRef owner = text->GetOwningFrame(column);
  if (!owner.IsValid()) return UIDRef();
  // A container that names nothing leaves the frame itself as the holder.
  InterfacePtr<IFrameContainer> container = InstantiateUID<IFrameContainer>(owner);
  // The container gives a bare UID, which is paired with the owner's database. Owner 210 with
  // container 305 answers 305; with kInvalidUID it answers 210.
  if (container && container->GetContainerUID() != kInvalidUID)
    return UIDRef(owner.GetDataBase(), container->GetContainerUID());
  return owner;
}
