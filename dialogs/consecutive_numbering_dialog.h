// The consecutive-numbering dialog ('VIEW' 296): the start and format of the
// consecutive-number keyword link, set before a run that uses it.
#pragma once

#include <cstdint>

#include "ui/widget_ids.h"

inline constexpr DialogViewId kVORAConsecutiveNumberingDialogViewId = 296;

struct ConsecutiveNumberingDialogContext {
  std::uint16_t cancelled = 0;  // 1 after Cancel, 0 after OK
};
extern ConsecutiveNumberingDialogContext consecutiveNumberingDialogContext;
