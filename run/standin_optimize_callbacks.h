// Stand-ins for the optimize pair until it is built: each is usable and visits nothing.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "walk/frame_callback_base.h"
#include "walk/story_callback_base.h"

class VORAOptimizeTextFrameCallback : public VORAFrameCallback {
 public:
  VORAOptimizeTextFrameCallback(std::int16_t, std::int32_t, const PMString&, std::int32_t) {}
  std::int16_t WantsFrame(const UIDRef*, std::int16_t*) override { return 0; }
};

class VORAOptimizeStoryCallback : public VORAStoryCallback {
 public:
  VORAOptimizeStoryCallback(std::int16_t, std::int32_t, const PMString&) {}
  std::int32_t ProcessStory(ITextModel*, std::int32_t*, std::int32_t*, const UIDRef*,
                            std::int16_t*) override {
    return 0;
  }
};
