#include "links/action_frames.h"

#include <utility>

namespace {
CollectActionFramesFn& Override() {
  static CollectActionFramesFn fn;
  return fn;
}
}  // namespace

std::int32_t CollectActionFrames(ITextModel* model) {
  return Override() ? Override()(model) : 0;
}

void SetCollectActionFramesForTesting(CollectActionFramesFn fn) {
  Override() = std::move(fn);
}
