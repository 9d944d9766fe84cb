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

VORAThreadedTextFramesCallback::VORAThreadedTextFramesCallback(UIDList* list,
                                                               std::int16_t removeMarks,
                                                               std::int16_t progressFlag,
                                                               const PMString& title)
    : list_(list),
      removeMarks_(removeMarks),
      progressFlag_(progressFlag),
      title_(title),
      dataKey_(kSlugTagThreadKey) {}

std::int32_t VORAThreadedTextFramesCallback::ProcessFrame(UIDRef* item, std::int16_t* abortFlag) {
  if (item == nullptr || !WantsFrame(item, abortFlag)) return 0;
  void* chunk = nullptr;
  std::int32_t length = 0;
  GetItemMarkChunk(*item, dataKey_, &chunk, &length);
  const std::int16_t accepted = AcceptData(chunk);
  DisposePtr(chunk);
  if (accepted) ProcessItem();
  return GetResult();
}

std::int16_t VORAThreadedTextFramesCallback::WantsFrame(const UIDRef* item,
                                                        std::int16_t* /*abortFlag*/) {
  if (item == nullptr || !item->IsValid()) return 0;
  current_ = *item;
  return 1;
}

std::int32_t VORAThreadedTextFramesCallback::ProcessItem() {
  if (!current_.IsValid()) return 0;
  if (list_ != nullptr && !list_->Contains(current_.GetUID())) {
    if (list_->IsEmpty() && list_->GetDataBase() == nullptr)
      *list_ = UIDList(current_.GetDataBase());
    list_->Append(current_.GetUID());
  }
  if (removeMarks_) PutItemSlugChunk(current_, dataKey_, nullptr, 0, 0);
  return 0;
}

UIDRef GetStoryContainerRef(const ITextModel* model) {
  if (model == nullptr) return UIDRef();
  InterfacePtr<IFrameList> frames(model->QueryFrameList());
  if (!frames || frames->GetFrameCount() == 0) return UIDRef();
  const UIDRef column(GetDataBase(model), frames->GetNthFrameUID(0));
  Utils<ITextUtils> text;
  if (!text) return UIDRef();
  const UIDRef owner = text->GetOwningFrame(column);
  if (!owner.IsValid()) return UIDRef();
  // A container that names nothing leaves the frame itself as the holder.
  InterfacePtr<IFrameContainer> container = InstantiateUID<IFrameContainer>(owner);
  if (container && container->GetContainerUID() != kInvalidUID)
    return UIDRef(owner.GetDataBase(), container->GetContainerUID());
  return owner;
}
