// Action frames: page items whose rules act on the pages that hold the text they show. The
// text pull collects them story by story; the record passes evaluate them.
#pragma once

#include <cstdint>
#include <functional>

class ITextModel;

// Adds the action frames that hold the story's text to the action-frame list. Answers 0, 1
// when the story's frames could not all be listed, or the first failure of reading a
// frame's rule.
//
// Action frames are not built yet: nothing is collected and this answers 0. A test can
// stand a function in for it; an empty function puts the default back.
std::int32_t CollectActionFrames(ITextModel* model);
using CollectActionFramesFn = std::function<std::int32_t(ITextModel* model)>;
void SetCollectActionFramesForTesting(CollectActionFramesFn fn);
