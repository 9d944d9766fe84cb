// The edit data string dialog ('VIEW' 305): the text a sibling module builds a barcode from,
// with its variable-link placeholders.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "ui/widget_ids.h"

inline constexpr DialogViewId kVORAEditDataStringDialogViewId = 305;

// Filled by the opener before the dialog opens; the data string is the edited one after OK.
struct EditDataStringContext {
  PMString title;  // empty: the dialog's own title
  PMString dataString;
  std::uint16_t cancelled = 0;  // 1 after Cancel
};
extern EditDataStringContext editDataStringContext;
