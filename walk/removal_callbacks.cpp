#include "walk/removal_callbacks.h"

#include "core/engine_globals.h"
#include "core/link_text_tools.h"
#include "core/memory.h"
#include "core/prefs_block.h"
#include "core/slug_store.h"
#include "host/text/data_tag_attr.h"
#include "links/link_blob.h"
#include "links/rules_client.h"
#include "reports/story_text.h"
#include "walk/inline_item_visitor.h"
#include "walk/selection_walkers.h"

namespace {

std::int16_t ProductMode() {
  return static_cast<std::int16_t>(Globals().productMode);
}

void VisitWholeStories(IDataBase* database, UID uid, IStoryCallback* storyCallback,
                       IFrameCallback* frameCallback, std::int16_t* abortFlag) {
  VisitInlineItem(kInlineVisitWholeStoryForm, database, uid, {storyCallback, frameCallback, {}, {}},
                  abortFlag);
}

bool KeepsNames(const dbLinkRec& link) {
  return link.key[0] != 0 && link.extractionRecord[0] != 0;
}

bool RemovesEmptyLinks() {
  return Prefs().VORASearchReplaceRemoveEmptyLinks != 0;
}

// The item's link chunk is stored, or deleted for a null blob; the store takes the blob.
void StoreLinkChunk(const UIDRef& item, void* blob) {
  PutSlugChunk(item, kSlugKindPageItem, kSlugTagLinkBlob, blob,
               blob != nullptr ? static_cast<std::int32_t>(GetPtrSize(blob)) : 0, ProductMode());
}

}  // namespace

// --- Removal --------------------------------------------------------------------------------

VORARemoveInfoCallback::VORARemoveInfoCallback(std::int16_t progressFlag,
                                               std::uint32_t progressTotal,
                                               const PMString& taskText) {
  BeginConstruction();
  progressTotal_ = static_cast<std::int32_t>(progressTotal);
  CompleteConstruction(progressFlag, taskText);
}

std::int16_t VORARemoveInfoCallback::AcceptLink(ITextModel* /*model*/, IPMUnknown* attribute) {
  return members_.AcceptNameForm(attribute);
}

std::int32_t VORARemoveInfoCallback::ProcessLink(ITextModel* model) {
  const TextIndex start = linkStart_;
  const ErrorCode result = ClearTextAttrOnRange(model, &start, linkLength_, CurrentTagClass());
  SkipLink();
  return result;
}

void VORARemoveInfoCallback::VisitInlineItem(IDataBase* database, UID uid,
                                             IStoryCallback* storyCallback,
                                             IFrameCallback* frameCallback) {
  VisitWholeStories(database, uid, storyCallback, frameCallback, AbortFlag());
}

VORARemoveInfoFrameCallback::VORARemoveInfoFrameCallback(std::int16_t progressFlag,
                                                         std::uint32_t progressTotal,
                                                         const PMString& taskText) {
  BeginConstruction();
  progressTotal_ = static_cast<std::int32_t>(progressTotal);
  CompleteConstruction(progressFlag, taskText);
}

std::int16_t VORARemoveInfoFrameCallback::AcceptData(void* chunk) {
  if (chunk != nullptr) return 1;
  return ItemHasBoxRule(&item_) ? 1 : 0;
}

std::int32_t VORARemoveInfoFrameCallback::ProcessItem() {
  StoreLinkChunk(item_, nullptr);
  RulesMsg2032FrameUnlinked(item_);
  return 0;
}

// --- Search and replace ---------------------------------------------------------------------

VORASrchRplcPhTextCallback::VORASrchRplcPhTextCallback(std::int16_t progressFlag,
                                                       std::uint32_t progressTotal,
                                                       const PMString& taskText) {
  BeginConstruction();
  if (!members_.Allocated()) return;
  progressTotal_ = static_cast<std::int32_t>(progressTotal);
  CompleteConstruction(progressFlag, taskText);
}

std::int16_t VORASrchRplcPhTextCallback::AcceptLink(ITextModel* /*model*/, IPMUnknown* attribute) {
  return members_.AcceptOwnerForm(attribute);
}

std::int32_t VORASrchRplcPhTextCallback::ProcessLink(ITextModel* model) {
  dbLinkRec& link = members_.linkRecord;
  VORASrchRplcPhLinkRecord(&link);
  const TextIndex start = linkStart_;
  std::int32_t result = 0;
  if (KeepsNames(link)) {
    EngineErrorWord& error = Globals().errorWord;
    void* blob = nullptr;
    error = FlattenLinkRecord(&link, &blob, error);
    if (error != 0) return 1;
    currentLink_->SetData(blob);
    result = ApplyTextAttrToStoryRange(model, &start, linkLength_, currentLink_.get());
  } else if (RemovesEmptyLinks()) {
    result = ClearTextAttrOnRange(model, &start, linkLength_, CurrentTagClass());
  }
  SkipLink();
  return result;
}

void VORASrchRplcPhTextCallback::VisitInlineItem(IDataBase* database, UID uid,
                                                 IStoryCallback* storyCallback,
                                                 IFrameCallback* frameCallback) {
  VisitWholeStories(database, uid, storyCallback, frameCallback, AbortFlag());
}

VORASrchRplcPhFrameCallback::VORASrchRplcPhFrameCallback(std::int16_t progressFlag,
                                                         std::uint32_t progressTotal,
                                                         const PMString& taskText) {
  BeginConstruction();
  if (!members_.Allocated()) return;
  progressTotal_ = static_cast<std::int32_t>(progressTotal);
  CompleteConstruction(progressFlag, taskText);
}

std::int16_t VORASrchRplcPhFrameCallback::AcceptData(void* chunk) {
  return members_.AcceptLinkChunk(chunk);
}

std::int32_t VORASrchRplcPhFrameCallback::ProcessItem() {
  dbLinkRec& link = members_.linkRecord;
  VORASrchRplcPhLinkRecord(&link);
  if (!KeepsNames(link)) {
    if (RemovesEmptyLinks()) StoreLinkChunk(item_, nullptr);
    return 0;
  }
  EngineErrorWord& error = Globals().errorWord;
  void* blob = nullptr;
  error = FlattenLinkRecord(&link, &blob, error);
  if (error != 0 || blob == nullptr) return 0;
  StoreLinkChunk(item_, blob);
  return 0;
}
