// Stand-ins for the overset-report and smart-tags callbacks until they are built: each is
// usable and visits nothing.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "walk/frame_callback_base.h"
#include "walk/story_callback_base.h"

class VORAOversetTxtRptFrameCallback : public VORAFrameCallback {
 public:
  VORAOversetTxtRptFrameCallback(std::int16_t, std::int32_t, const PMString&, std::int32_t) {}
  std::int16_t WantsFrame(const UIDRef*, std::int16_t*) override { return 0; }
};

class VORASmartTagsCallback : public VORAStoryCallback {
 public:
  VORASmartTagsCallback() = default;
  std::int32_t ProcessStory(ITextModel*, std::int32_t*, std::int32_t*, const UIDRef*,
                            std::int16_t*) override {
    return 0;
  }
};
