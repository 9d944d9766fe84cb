// Stand-ins for the group-picture and link-report callbacks until they are built: each is
// usable and visits nothing.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "walk/frame_callback_base.h"
#include "walk/story_callback_base.h"

class VORADeleteGroupPictureCallback : public VORAFrameCallback {
 public:
  VORADeleteGroupPictureCallback(std::int16_t, std::int32_t, const PMString&, std::int32_t) {}
  std::int16_t WantsFrame(const UIDRef*, std::int16_t*) override { return 0; }
};

class VORAVarLnkRptFrameCallback : public VORAFrameCallback {
 public:
  VORAVarLnkRptFrameCallback(std::int16_t, std::int32_t, const PMString&, std::int32_t) {}
  std::int16_t WantsFrame(const UIDRef*, std::int16_t*) override { return 0; }
};

class VORAVarLnkRptTextCallback : public VORAStoryCallback {
 public:
  VORAVarLnkRptTextCallback(std::int16_t, std::int32_t, const PMString&) {}
  std::int32_t ProcessStory(ITextModel*, std::int32_t*, std::int32_t*, const UIDRef*,
                            std::int16_t*) override {
    return 0;
  }
};
