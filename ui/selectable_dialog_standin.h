// The tabbed dialog opener, until the tabbed dialogs are built here: by default no dialog
// opens (0), which its callers take as cancelled. A test can stand a function in.
//
// The dialog's module keeps a cancel flag that its opener sets to 1 before opening and
// reads after it; confirming the dialog clears it.
#pragma once

#include <cstdint>
#include <functional>

#include "host/base/ids.h"

// 1 after the current dialog was cancelled or never confirmed.
extern std::uint16_t SelectableDialogCancelled;

// Has the creator registered under the class make the dialog, switches its panel switcher to
// the first panel and opens it with the flag. 1 when it opened, else 0.
std::int32_t OpenSelectableDialog(ClassID creator, WidgetID switcher, ServiceID service,
                                  WidgetID firstPanel, std::int16_t openFlag);

using OpenSelectableDialogFn =
    std::function<std::int32_t(ClassID creator, WidgetID switcher, ServiceID service,
                               WidgetID firstPanel, std::int16_t openFlag)>;
// An empty function puts the default back.
void SetOpenSelectableDialogForTesting(OpenSelectableDialogFn fn);
