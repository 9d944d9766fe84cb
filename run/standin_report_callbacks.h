// Stand-in for the overset-report callback until the reports are built: usable, it visits
// nothing.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "walk/frame_callback_base.h"

class VORAOversetTxtRptFrameCallback : public VORAFrameCallback {
 public:
  VORAOversetTxtRptFrameCallback(std::int16_t, std::int32_t, const PMString&, std::int32_t) {}
  std::int16_t WantsFrame(const UIDRef*, std::int16_t*) override { return 0; }
};
