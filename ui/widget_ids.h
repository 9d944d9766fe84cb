// The plug-in's dialogs by 'VIEW' number and their widgets, named once; the layouts in
// resources/views/ use the same numbers. The OK and Cancel buttons of the dialogs are the
// host's own (kOKButtonWidgetID, kCancelButtonWidgetID).
#pragma once

#include <cstdint>

#include "host/base/ids.h"

// The number of a dialog's 'VIEW' resource (250 to 317).
using DialogViewId = std::int32_t;

// 'VIEW' 250: the progress window. Its stop button is the host's Cancel button 1539.
inline constexpr DialogViewId kVORAProgressDialogViewId = 250;
inline constexpr WidgetID kVORAProgressTextWidgetID{0x1B9C4E};
inline constexpr WidgetID kVORAProgressBarWidgetID{0x1B9C50};

// 'VIEW' 253: the name prompt.
inline constexpr DialogViewId kVORAGetNameDialogViewId = 253;
inline constexpr WidgetID kVORAGetNameTitleWidgetID{0x1B9B66};
inline constexpr WidgetID kVORAGetNameEditBoxWidgetID{0x1B9B67};

// 'VIEW' 306: the modal alert dialog, its four buttons and its message.
inline constexpr DialogViewId kVORAModalAlertDialogViewId = 306;
inline constexpr WidgetID kVORAModalAlertButton1WidgetID{0x1B9CC0};
inline constexpr WidgetID kVORAModalAlertButton2WidgetID{0x1B9CC1};
inline constexpr WidgetID kVORAModalAlertButton3WidgetID{0x1B9CC2};
inline constexpr WidgetID kVORAModalAlertButton4WidgetID{0x1B9D16};
inline constexpr WidgetID kVORAModalAlertMessageWidgetID{0x1B9CC3};
