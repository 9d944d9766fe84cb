// The data-definitions dialog ('VIEW' 252): the record definitions of the current DDF, made
// current, edited, imported and opened.
#pragma once

#include <cstdint>

#include "ui/widget_ids.h"

inline constexpr DialogViewId kVORADbDefsDialogViewId = 252;

// The opener's refresh word, which the dialog ORs 1 into on OK and on Cancel when it changed
// anything, so that the opener refreshes the variable-link panel; may be null.
struct DbDefsDialogContext {
  std::uint16_t* refreshFlag = nullptr;
};
extern DbDefsDialogContext dbDefsDialogContext;

// Opens the dialog modally with the refresh word: true when it opened.
bool RunDbDefsDialog(std::uint16_t* refreshFlag);
