// A frame callback: what the walkers hand page items to. For each item it says whether it
// wants it, is offered the item's data chunk under its data key, and works on the items
// whose chunk it accepted.
//
// Callbacks live on their caller's stack for one walk. A caller asks GetStatus right after
// construction and walks only with a callback whose status is 0.
#pragma once

#include <cstdint>

#include "host/db/uid_ref.h"

class IFrameCallback {
 public:
  // Visits the item. A callback may replace the item (by a new frame, say): *item is then
  // the replacement, which the walker goes on with. abortFlag may be null, and a non-zero
  // flag stops the walk. Answers GetResult for a wanted item, else 0.
  virtual std::int32_t ProcessFrame(UIDRef* item, std::int16_t* abortFlag) = 0;
  virtual ~IFrameCallback() = default;
  // 0 when the callback was built completely and may walk.
  virtual std::int32_t GetStatus() const = 0;
  // The number of items the whole walk covers, for progress.
  virtual void SetTotal(std::int32_t total) = 0;
  // The four-character code of the page-item chunk the callback reads ('ZRKp' at first).
  virtual void SetDataKey(std::uint32_t key) = 0;
  // Non-zero when the callback wants the item's chunk.
  virtual std::int16_t WantsFrame(const UIDRef* item, std::int16_t* abortFlag) = 0;
  virtual std::int32_t GetResult() = 0;
  // The item's chunk for the data key (null when it has none), still the walker's: the
  // callback never keeps it. 1 has ProcessItem run.
  virtual std::int16_t AcceptData(void* chunk) = 0;
  // Works on the accepted item; the walker does not look at the answer.
  virtual std::int32_t ProcessItem() = 0;
};
