// What the frame pull needs from work that is being built beside it: the module link data
// of the sibling clients, and the page-number action of the box rules outside a preflight
// pass. Each stands in here with the smallest behaviour the pull relies on; each goes when
// its piece lands.
#pragma once

#include <cstdint>
#include <functional>

#include "host/db/uid_ref.h"

namespace frame_pull_pending {

// The module link data of the frame and record as a new pointer block; non-zero when the
// module failed or is absent (the stand-in: absent).
std::int32_t VORAGetModuleLinkData(const UIDRef& frame, std::int32_t record, char** value,
                                   std::uint32_t* length);

// The box rules do not hand their actions back yet, so a page-number action is never read
// where a file is placed: every file is placed at page 1, and a PDF placed at another page
// than asked does not arise. A test may stand a function in that turns the placement's
// answer into another; an empty function puts the answer back as it is.
std::int32_t PlacementAnswer(std::int32_t answer);
using PlacementAnswerFn = std::function<std::int32_t(std::int32_t answer)>;
void SetPlacementAnswerForTesting(PlacementAnswerFn fn);

}  // namespace frame_pull_pending
