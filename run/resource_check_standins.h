// The resource check's callbacks and the used-font list's fonts, standing in by their names
// until they land: each callback is constructed with status 1, so that the check ends with
// incomplete lists as it does for a callback that cannot be built; the used-font list gives
// no fonts.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/pm_string.h"
#include "walk/frame_callback_base.h"
#include "walk/story_callback_base.h"

class IUsedFontList;

class VORACheckRsrcsFrameCallback : public VORAFrameCallback {
 public:
  VORACheckRsrcsFrameCallback(std::int16_t progressFlag, std::uint32_t progressTotal,
                              const PMString& taskText, std::int16_t* linkFlag);
};

class VORACheckRsrcsTextCallback : public VORAStoryCallback {
 public:
  VORACheckRsrcsTextCallback(std::int16_t progressFlag, std::uint32_t progressTotal,
                             const PMString& taskText, std::int16_t* linkFlag,
                             std::int16_t scanPageMarkers);
};

// The fonts of the list's first list, and those of its second that its entry test passes.
std::vector<PMString> UsedFontListProblemFonts(IUsedFontList* list);
