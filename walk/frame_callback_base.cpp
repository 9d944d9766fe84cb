/*
 * Takes one page item through a callback's overridable steps and supplies neutral defaults for
 * them. The default WantsFrame takes each item but the default AcceptData refuses its chunk, so a
 * subclass must override AcceptData for ProcessItem to run. Item, chunk and abort flag are passed
 * between the steps in fields.
 */
#include "walk/frame_callback_base.h"

#include "core/engine_globals.h"
#include "core/item_marks.h"
#include "core/memory.h"
#include "core/slug_store.h"
#include "host/doc/layout_utils.h"
#include "host/object/utils.h"

std::int16_t ReturnTrueStub() {
  return 1;
}

std::int16_t VORAAcceptRecordPresent(const void* chunk) {
  return chunk != nullptr ? 1 : 0;
}

std::int16_t VORAFrameKindFilter(const UIDRef* item, std::int32_t frameKindMode) {
  if (item == nullptr) return 0;
  if (frameKindMode < kFrameKindTextFrames || frameKindMode > kFrameKindAllFrames) return 0;
  Utils<IPageItemTypeUtils> types;
  if (!types) return 0;
  if (types->IsTextFrame(*item)) return frameKindMode != kFrameKindOtherFrames ? 1 : 0;
  return frameKindMode != kFrameKindTextFrames ? 1 : 0;
}

std::int32_t VORAFrameCallback::ProcessFrame(UIDRef* item, std::int16_t* abortFlag) {
  if (item == nullptr) return 0;
  // Resets what the previous item left, before any override can look at it.
  chunk_ = nullptr;
  chunkAccepted_ = 0;
  abortFlag_ = abortFlag;
  item_ = *item;
  std::int32_t result = 0;

  if (WantsFrame(&item_, abortFlag_) != 0) {
    void* block = nullptr;
    if (readsItemMark_ != 0)
      GetItemMarkChunk(item_, dataKey_, &block, nullptr);
    else
      GetSlugChunk(item_, kSlugKindPageItem, dataKey_, &block, nullptr,
                   static_cast<std::int16_t>(Globals().productMode));
    // Only an answer of exactly 1 counts as accepted; block may be null here.
    if (AcceptData(block) == 1) {
      chunk_ = block;
      chunkAccepted_ = 1;
    }
    if (chunkAccepted_ == 1) {
      ProcessItem();
      // Cleared before the block is freed, so GetResult cannot reach a dead chunk.
      chunk_ = nullptr;
      chunkAccepted_ = 0;
    }
    DisposePtr(block);
    result = GetResult();
  }

  ++walkedCount_;
  ShowProgressAt(0);
  *item = item_;
  return result;
}

std::int16_t VORAFrameCallback::WantsFrame(const UIDRef* /*item*/, std::int16_t* /*abortFlag*/) {
  return ReturnTrueStub();
}

std::int32_t VORAFrameCallback::GetResult() {
  return 0;
}

std::int16_t VORAFrameCallback::AcceptData(void* /*chunk*/) {
  return 0;
}

std::int32_t VORAFrameCallback::ProcessItem() {
  return 0;
}
