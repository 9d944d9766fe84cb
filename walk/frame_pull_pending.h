// What the frame pull needs from pieces that are being built beside it: placing a file into
// a frame with its fitting, the module link data of the sibling clients and the
// placed-picture match. Each stands in here with the smallest behaviour the pull relies on;
// each goes when its piece lands, and the pull then calls the real one by the same name.
#pragma once

#include <cstdint>
#include <functional>

#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"

namespace frame_pull_pending {

// Places the file into the frame: 0 placed, 1001 not placed (the host could not import
// it), 1002 a PDF placed at another page than asked. The stand-in imports the file and puts
// it into the frame without fitting.
std::uint16_t PlaceGraphicInFrame(const UIDRef& frame, const PMString& path, std::uint16_t fitting,
                                  std::int32_t page, std::uint16_t hAlign, std::uint16_t vAlign);

struct Hooks {
  std::function<std::uint16_t(const UIDRef& frame, const PMString& path, std::uint16_t fitting,
                              std::int32_t page, std::uint16_t hAlign, std::uint16_t vAlign)>
      placeGraphicInFrame;
};
Hooks& PendingHooks();

// The module link data of the frame and record as a new pointer block; non-zero when the
// module failed or is absent (the stand-in: absent).
std::int32_t VORAGetModuleLinkData(const UIDRef& frame, std::int32_t record, char** value,
                                   std::uint32_t* length);
// The placed-picture record that the frame, placed with the file, the fitting and the page,
// would repeat: the file (case ignored), the two values, the page and the frame's class,
// bounds and transform; false when none does. The stand-in searches the records in order.
bool VORAFindGroupPictureEntryForFile(const UIDRef& frame, const PMString& path,
                                      std::uint16_t fitting, std::int32_t page,
                                      std::int32_t* index);

void ResetForTesting();

}  // namespace frame_pull_pending
