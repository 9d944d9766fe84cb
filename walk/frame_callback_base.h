// The base of every frame callback, and the small bodies that many frame callbacks put in
// their slots. ProcessFrame asks WantsFrame, reads the item's chunk for the data key from
// the store of the current product mode, offers it to AcceptData and, once accepted, runs
// ProcessItem with the chunk and the item in the fields (an item mark is read from the
// variable-data store instead); the chunk is freed after that
// whatever the answers were. Every item counts for progress, wanted or not.
#pragma once

#include <cstdint>

#include "core/slug_store.h"
#include "host/db/uid_ref.h"
#include "walk/callback_progress.h"
#include "walk/frame_callback.h"

// The item kinds a frame-kind filter wants (the frame kind mode).
inline constexpr std::int32_t kFrameKindTextFrames = 0;
inline constexpr std::int32_t kFrameKindOtherFrames = 1;
inline constexpr std::int32_t kFrameKindAllFrames = 2;

// 1: the body of WantsFrame (and AcceptData) of callbacks that take everything.
std::int16_t ReturnTrueStub();
// 1 when the item has a chunk for the data key.
std::int16_t VORAAcceptRecordPresent(const void* chunk);
// Text frames in modes 0 and 2, any other item in modes 1 and 2; nothing in another mode,
// for a null item, or without the page-item type utilities.
std::int16_t VORAFrameKindFilter(const UIDRef* item, std::int32_t frameKindMode);

class VORAFrameCallback : public VORACallbackBase<IFrameCallback> {
 public:
  // 0 for a null item; otherwise GetResult for a wanted item, else 0. The item, or the one
  // a callback replaced it by, is written back.
  std::int32_t ProcessFrame(UIDRef* item, std::int16_t* abortFlag) override;
  void SetDataKey(std::uint32_t key) override { dataKey_ = key; }
  std::int16_t WantsFrame(const UIDRef* item, std::int16_t* abortFlag) override;
  std::int32_t GetResult() override;
  std::int16_t AcceptData(void* chunk) override;
  std::int32_t ProcessItem() override;

  std::uint32_t DataKey() const { return dataKey_; }
  const UIDRef& Item() const { return item_; }
  std::int32_t FrameKindMode() const { return frameKindMode_; }

 protected:
  VORAFrameCallback() = default;

  // VORAFrameKindFilter with this callback's frame kind mode, for WantsFrame.
  std::int16_t FrameKindFilter(const UIDRef* item) const {
    return VORAFrameKindFilter(item, frameKindMode_);
  }

  // The item's chunk while ProcessItem runs, else null; still ProcessFrame's to free.
  void* chunk_ = nullptr;
  std::int16_t chunkAccepted_ = 0;
  UIDRef item_;
  std::uint32_t dataKey_ = kSlugTagLinkBlob;
  std::uint32_t workingCount_ = 0;
  std::int16_t workingFlag_ = 0;
  // Set by the constructors of callbacks that filter with FrameKindFilter.
  std::int32_t frameKindMode_ = 0;
  // Set by the constructors of callbacks whose data key is an item mark: the marks live in
  // the variable-data store in both product modes (GetItemMarkChunk).
  std::int16_t readsItemMark_ = 0;
};
